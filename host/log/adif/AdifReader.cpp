#include "host/log/adif/AdifReader.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "host/log/FindingCap.h"
#include "host/log/adif/AdifTags.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

constexpr std::size_t kEndOfText = std::string_view::npos;
const std::string kBadTag = "bad-tag";

// A piece of the log quoted in a message: short, whatever the log holds.
std::string quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "...";
}

Finding secondHeader(std::size_t at) {
  // Two exports joined into one file: the second one's header is no record.
  return {0, at, "second-header", "a second header (<EOH> after records): read as a header"};
}

}  // namespace

class AdifReader::Parser {
 public:
  Parser(std::string_view text, std::size_t begin, std::size_t end, AdifReadOptions options)
      : text_(text),
        begin_(begin),
        end_(end),
        options_(options),
        findings_(piece_.log.findings),
        tags_(options.growing),
        pos_(begin) {}

  const AdifRecordView* next() {
    if (handedOn_) {
      handedOn_ = false;
      clearRecord();
    }
    while (pos_ < end_ && (pos_ = nextTag(pos_)) < end_) {
      pos_ = tag(pos_);
      if (handedOn_) return &record_;
    }
    if (!ended_) endOfText();
    return nullptr;
  }

  AdifReadOptions options() const { return options_; }

  AdifPiece piece() {
    piece_.records = records_;
    piece_.sawTag = sawTag_;
    return std::move(piece_);
  }

 private:
  void endOfText() {
    ended_ = true;
    if (recordOpen() && !options_.growing && end_ == text_.size()) {
      if (options_.strict) {
        throw AdifError("record " + std::to_string(nextNumber()) + " (" + where(recordStart_) +
                        ") is not ended by <EOR>: the file looks cut short");
      }
      skipRecord(recordStart_, "unfinished", "not ended by <EOR> before the end of the file: skipped");
    }
  }

  // The next '<' from pos: in a log it mostly follows a blank or two, so look there before
  // searching.
  std::size_t nextTag(std::size_t pos) const {
    for (const std::size_t end = std::min(pos + 4, text_.size()); pos < end; ++pos) {
      if (text_[pos] == '<') return pos;
    }
    return text_.find('<', pos);
  }

  // Reads the tag that opens at `at` (and the value after it); returns where to go on,
  // kEndOfText when nothing more can be read.
  std::size_t tag(std::size_t at) {
    const AdifTag t = tags_.read(text_, at);
    switch (t.kind) {
      case AdifTag::Kind::kField:
      case AdifTag::Kind::kUndecided:  // what a growing file holds next is not written yet
        addField(at, t.name, t.valueStart(), t.next - t.valueStart());
        return t.next;
      case AdifTag::Kind::kEndOfRecord:
        sawTag_ = true;
        endRecord(t.next);
        return t.next;
      case AdifTag::Kind::kEndOfHeader:
        sawTag_ = true;
        endHeader(at, t.next);
        return t.next;
      case AdifTag::Kind::kReopened:
        if (!counted()) flaw(at, "\"" + quoted(text_.substr(at, t.close - at)) + "\" is not a field tag");
        return t.next;  // a '<' in free text: read on from the next character
      case AdifTag::Kind::kNoName:
        if (!counted()) flaw(at, "\"<" + quoted(t.inside) + ">\" is not a field tag");
        return t.next;
      case AdifTag::Kind::kNoLength:
        noLength(at, t.name);
        return t.next;
      case AdifTag::Kind::kBadLength:
        flaw(at, "field <" + quoted(t.name) + "> has no valid length in \"<" + quoted(t.inside) + ">\"");
        return t.next;
      case AdifTag::Kind::kTooLong:
        if (options_.strict) return cutShort(at, announces(t) + butOnly(t));
        damaged(at, announces(t) + butOnly(t));
        return t.next;
      case AdifTag::Kind::kTakesInEnd:
        damaged(at, announces(t) + ", which takes in the <EOR> at byte " + std::to_string(t.recordEnd));
        return t.next;
      case AdifTag::Kind::kCut:
        break;
    }
    return cutShort(at, t.close == kEndOfText ? "a tag is not closed by '>'" : announces(t) + butOnly(t));
  }

  // Some services end their downloads with <EOF> or <APP_..._EOF>.
  void noLength(std::size_t at, std::string_view name) {
    if (!recordOpen() && !options_.strict) {
      note(0, at, "stray-tag", "tag <" + quoted(name) + "> has no length: ignored");
    } else {
      flaw(at, "field <" + quoted(name) + "> has no length");
    }
  }

  static std::string announces(const AdifTag& t) {
    return "field " + asciiUpper(quoted(t.name)) + " announces " + quoted(t.digits) + " bytes";
  }
  std::string butOnly(const AdifTag& t) const {
    return " but only " + std::to_string(text_.size() - t.valueStart()) + " follow";
  }

  void addField(std::size_t at, std::string_view name, std::size_t valueStart, std::size_t length) {
    sawTag_ = true;
    if (!recordOpen()) recordStart_ = at;
    fields_.push_back({name, text_.substr(valueStart, length)});
  }

  // A tag whose length cannot be right: listed, and the text read on from the next '<'.
  void damaged(std::size_t at, const std::string& what) {
    if (options_.strict) fail(at, what);
    sawTag_ = true;
    if (!recordOpen()) recordStart_ = at;
    damagedInRecord_ = true;
    note(nextNumber(), at, kBadTag, what + ": ignored, read on from the next tag");
  }

  // A record with a damaged tag is one even if nothing else of it could be read.
  bool recordOpen() const { return !fields_.empty() || damagedInRecord_; }

  void endRecord(std::size_t after) {
    if (recordOpen()) {  // an empty record carries no QSO; this one's fields are cleared once it is handed on
      record_ = AdifRecordView{nextNumber(), recordStart_, fields_};
      ++records_;
      handedOn_ = true;
    }
    piece_.log.complete = after;
    piece_.log.recordsEnd = after;
  }

  void endHeader(std::size_t at, std::size_t after) {
    if (records_ == 0) {
      std::vector<AdifField> header;
      for (const AdifFieldView& f : fields_) header.push_back({asciiUpper(f.name), std::string(f.value)});
      // Whether records came before a later piece is known once the pieces before it are read.
      if (begin_ > 0) {
        piece_.earlyHeaders.push_back({at, std::move(header)});
      } else {
        piece_.log.header = std::move(header);
      }
    } else {
      if (options_.strict) fail(at, "<EOH> after the first record");
      findings_.add(secondHeader(at));
    }
    clearRecord();
    piece_.log.complete = after;
  }

  // The text ends inside a tag or value: in a growing file that is the part still to come.
  std::size_t cutShort(std::size_t at, const std::string& what) {
    if (options_.strict) fail(at, what + ": the file looks cut short");
    if (!options_.growing) {
      if (!recordOpen()) recordStart_ = at;
      skipRecord(recordStart_, "unfinished", "cut short (" + what + " at byte " + std::to_string(at) + "): skipped");
    }
    clearRecord();
    return kEndOfText;
  }

  void skipRecord(std::size_t at, const std::string& kind, const std::string& text) {
    note(nextNumber(), at, kind, text);
    clearRecord();
  }

  void clearRecord() {
    fields_.clear();
    damagedInRecord_ = false;
  }

  // A text of nothing but stray '<' is a flaw a byte: past the listed few, one is only
  // counted, its message not even made.
  bool counted() {
    if (options_.strict || !findings_.full(kBadTag)) return false;
    findings_.countOne(kBadTag);
    return true;
  }

  // A tag that cannot be read: refused in strict reading, else passed over.
  void flaw(std::size_t at, const std::string& what) {
    if (options_.strict) fail(at, what);
    note(recordOpen() ? nextNumber() : 0, at, kBadTag, what + ": ignored");
  }

  void note(std::size_t record, std::size_t at, const std::string& kind, const std::string& text) {
    findings_.add({record, at, kind, text});
  }

  std::size_t nextNumber() const { return records_ + 1; }

  std::string where(std::size_t offset) const {
    const auto line = 1 + std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
    return "byte " + std::to_string(offset) + ", line " + std::to_string(line);
  }

  [[noreturn]] void fail(std::size_t at, const std::string& what) const {
    throw AdifError(where(at) + ": " + what);
  }

  std::string_view text_;
  std::size_t begin_, end_;  // the piece read
  AdifReadOptions options_;
  AdifPiece piece_;
  FindingCap findings_;
  std::size_t records_ = 0;
  std::vector<AdifFieldView> fields_;  // of the record being read, its room kept from record to record
  std::size_t recordStart_ = 0;
  bool damagedInRecord_ = false;
  bool sawTag_ = false;
  AdifTags tags_;
  std::size_t pos_;  // where reading goes on
  AdifRecordView record_;  // the record handed on last
  bool handedOn_ = false, ended_ = false;
};

const std::string_view* AdifRecordView::find(std::string_view name) const {
  for (const AdifFieldView& f : fields) {
    if (equalsIgnoringAsciiCase(f.name, name)) return &f.value;
  }
  return nullptr;
}

std::size_t recordBoundaryAfter(std::string_view text, std::size_t from) { return certainRecordEndAfter(text, from); }

AdifReader::AdifReader(std::string_view text, std::size_t begin, std::size_t end, AdifReadOptions options)
    : parser_(std::make_unique<Parser>(text, begin, end, options)) {}

AdifReader::~AdifReader() = default;

const AdifRecordView* AdifReader::next() { return parser_->next(); }

AdifPiece AdifReader::piece() && { return parser_->piece(); }

AdifLog AdifReader::log() && {
  std::vector<AdifPiece> whole;
  whole.push_back(parser_->piece());
  return joinAdifPieces(whole, parser_->options());
}

AdifLog joinAdifPieces(std::vector<AdifPiece>& pieces, AdifReadOptions options) {
  AdifLog log;
  FindingCap findings(log.findings);
  std::size_t recordsBefore = 0;
  bool sawTag = false;
  for (AdifPiece& piece : pieces) {
    if (&piece == &pieces.front()) log.header = std::move(piece.log.header);
    // Each early header in its place among the piece's findings: those made before it
    // lie before it.
    auto early = piece.earlyHeaders.begin();
    const auto headersBefore = [&](std::size_t byte) {
      for (; early != piece.earlyHeaders.end() && early->at < byte; ++early) {
        if (recordsBefore == 0) {
          log.header = std::move(early->fields);
        } else {
          findings.add(secondHeader(early->at));
        }
      }
    };
    for (Finding& f : piece.log.findings) {
      headersBefore(f.byte);
      if (f.record) f.record += recordsBefore;
      findings.add(std::move(f));
    }
    headersBefore(kEndOfText);
    log.complete = std::max(log.complete, piece.log.complete);
    log.recordsEnd = std::max(log.recordsEnd, piece.log.recordsEnd);
    recordsBefore += piece.records;
    sawTag = sawTag || piece.sawTag;
  }
  if (!sawTag && !options.growing) throw NoAdifTagError("not an ADIF file: it holds no ADIF field tag");
  return log;
}

}  // namespace norvel::host
