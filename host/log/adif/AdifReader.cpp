#include "host/log/adif/AdifReader.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "host/log/FindingCap.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

// ASCII only, whatever the locale.
bool isNameChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

constexpr std::size_t kEndOfText = std::string_view::npos;
const std::string kBadTag = "bad-tag";

// A length as written, whatever its number of digits: one past what any text can hold is
// as good as the exact figure, and the same on a 32-bit build as on a 64-bit one.
std::uint64_t lengthOf(std::string_view digits) {
  constexpr std::uint64_t kTooLong = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t length = 0;
  for (const char d : digits) {
    if (length > (kTooLong - 9) / 10) return kTooLong;
    length = length * 10 + static_cast<std::uint64_t>(d - '0');
  }
  return length;
}

// A piece of the log quoted in a message: short, whatever the log holds.
std::string quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "...";
}

bool startsTag(std::string_view text, std::size_t at) {
  return text[at] == '<' && at + 1 < text.size() && isNameChar(text[at + 1]);
}

Finding secondHeader(std::size_t at) {
  // Two exports joined into one file: the second one's header is no record.
  return {0, at, "second-header", "a second header (<EOH> after records): read as a header"};
}

class Parser {
 public:
  Parser(std::string_view text, std::size_t begin, std::size_t end, AdifReadOptions options, const AdifRecordSink& sink)
      : text_(text), begin_(begin), end_(end), options_(options), sink_(sink), findings_(piece_.log.findings) {}

  AdifPiece run() {
    std::size_t pos = begin_;
    while (pos < end_ && (pos = nextTag(pos)) < end_) pos = tag(pos);
    if (recordOpen() && !options_.growing && end_ == text_.size()) {
      if (options_.strict) {
        throw AdifError("record " + std::to_string(nextNumber()) + " (" + where(recordStart_) +
                        ") is not ended by <EOR>: the file looks cut short");
      }
      skipRecord(recordStart_, "unfinished", "not ended by <EOR> before the end of the file: skipped");
    }
    piece_.records = records_;
    piece_.sawTag = sawTag_;
    return std::move(piece_);
  }

 private:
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
    if (const std::size_t next = plainField(at); next != kEndOfText) return next;
    // A tag holds no '<': looking no further than the next one keeps a run of them linear.
    const std::size_t close = text_.find_first_of("<>", at + 1);
    if (close == kEndOfText) return cutShort(at, "a tag is not closed by '>'");
    if (text_[close] == '<') {
      if (!counted()) flaw(at, "\"" + quoted(text_.substr(at, close - at)) + "\" is not a field tag");
      return at + 1;  // a '<' in free text: read on from the next character
    }
    const std::string_view inside = text_.substr(at + 1, close - at - 1);
    const std::string_view name = inside.substr(0, inside.find(':'));
    if (name.empty() || !std::all_of(name.begin(), name.end(), isNameChar)) {
      if (!counted()) flaw(at, "\"<" + quoted(inside) + ">\" is not a field tag");
      return at + 1;
    }
    if (equalsIgnoringAsciiCase(name, "EOR")) {
      sawTag_ = true;
      endRecord(close + 1);
      return close + 1;
    }
    if (equalsIgnoringAsciiCase(name, "EOH")) {
      sawTag_ = true;
      endHeader(at, close + 1);
      return close + 1;
    }
    if (name.size() == inside.size()) {
      // Some services end their downloads with <EOF> or <APP_..._EOF>.
      if (!recordOpen() && !options_.strict) {
        note(0, at, "stray-tag", "tag <" + quoted(name) + "> has no length: ignored");
      } else {
        flaw(at, "field <" + quoted(name) + "> has no length");
      }
      return close + 1;
    }

    const std::string_view rest = inside.substr(name.size() + 1);
    const std::string_view digits = rest.substr(0, rest.find(':'));  // a type letter may follow
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) {
      flaw(at, "field <" + quoted(name) + "> has no valid length in \"<" + quoted(inside) + ">\"");
      return close + 1;
    }
    const std::uint64_t length = lengthOf(digits);
    const std::size_t valueStart = close + 1;
    const std::size_t left = text_.size() - valueStart;
    const std::string announces = "field " + asciiUpper(quoted(name)) + " announces " + quoted(digits) + " bytes";
    // A length too long for its value takes in the records after it: passed over as a
    // damaged tag. In a file still being written a value past the end is one to come,
    // unless it already takes in the end of a record.
    const std::size_t inValue = length < left ? static_cast<std::size_t>(length) : left;
    if (length > left && !options_.growing) {
      const std::string what = announces + " but only " + std::to_string(left) + " follow";
      if (options_.strict) return cutShort(at, what);
      return damaged(at, close, what);
    }
    if (const std::size_t end = recordEndWithin(valueStart, inValue); end != kEndOfText) {
      return damaged(at, close, announces + ", which takes in the <EOR> at byte " + std::to_string(end));
    }
    if (length > left) return cutShort(at, announces + " but only " + std::to_string(left) + " follow");
    addField(at, name, valueStart, inValue);
    return valueStart + inValue;
  }

  // The common tag in one pass: <NAME:LENGTH> with a value that is all there. Anything else
  // (an end tag, a type, a flaw, a value cut short or too long) returns kEndOfText for tag()
  // to read it.
  std::size_t plainField(std::size_t at) {
    std::size_t p = at + 1;
    while (p < text_.size() && isNameChar(text_[p])) ++p;
    if (p == at + 1 || p >= text_.size() || text_[p] != ':') return kEndOfText;
    const std::string_view name = text_.substr(at + 1, p - at - 1);
    if (equalsIgnoringAsciiCase(name, "EOR") || equalsIgnoringAsciiCase(name, "EOH")) return kEndOfText;
    constexpr std::size_t kLongestLength = 9;  // digits: beyond them, tag() judges
    std::size_t length = 0, digits = 0;
    for (++p; p < text_.size() && isDigit(text_[p]) && digits < kLongestLength; ++p, ++digits) {
      length = length * 10 + static_cast<std::size_t>(text_[p] - '0');
    }
    if (digits == 0 || p >= text_.size() || text_[p] != '>') return kEndOfText;
    const std::size_t valueStart = p + 1;
    if (length > text_.size() - valueStart) return kEndOfText;
    if (recordEndWithin(valueStart, length) != kEndOfText) return kEndOfText;
    addField(at, name, valueStart, length);
    return valueStart + length;
  }

  void addField(std::size_t at, std::string_view name, std::size_t valueStart, std::size_t length) {
    sawTag_ = true;
    if (!recordOpen()) recordStart_ = at;
    fields_.push_back({name, text_.substr(valueStart, length)});
  }

  // Where an <EOR> that ends a record begins inside the value [from, from + length), or
  // kEndOfText. A value may hold "<EOR>" as text; an end of record is one followed by the
  // next tag or by the end of a finished file, which a value seldom holds. The values
  // asked about start further on each time, so the text is looked through once in all.
  std::size_t recordEndWithin(std::size_t from, std::size_t length) {
    if (recordEnd_ != kEndOfText && recordEnd_ < from) recordEnd_ = kEndOfText;
    if (recordEnd_ == kEndOfText) {
      const std::size_t end = from + length;
      for (std::size_t p = std::max(from, searchedTo_); p < end; ++p) {
        p = static_cast<std::size_t>(std::find(text_.begin() + static_cast<std::ptrdiff_t>(p),
                                               text_.begin() + static_cast<std::ptrdiff_t>(end), '<') -
                                     text_.begin());
        if (p < end && endsRecord(p)) {
          recordEnd_ = p;
          searchedTo_ = p + 1;
          break;
        }
      }
      if (recordEnd_ == kEndOfText) searchedTo_ = std::max(searchedTo_, end);
    }
    return recordEnd_ != kEndOfText && recordEnd_ < from + length ? recordEnd_ : kEndOfText;
  }

  bool endsRecord(std::size_t p) const {
    if (!equalsIgnoringAsciiCase(text_.substr(p, 5), "<EOR>")) return false;
    const std::size_t next = text_.find_first_not_of(kBlanks, p + 5);
    // What a growing file holds next is not written yet.
    if (next == kEndOfText) return !options_.growing;
    return startsTag(text_, next);
  }

  // A tag whose length cannot be right: listed, and the text read on from the next '<'.
  std::size_t damaged(std::size_t at, std::size_t close, const std::string& what) {
    if (options_.strict) fail(at, what);
    sawTag_ = true;
    if (!recordOpen()) recordStart_ = at;
    damagedInRecord_ = true;
    note(nextNumber(), at, kBadTag, what + ": ignored, read on from the next tag");
    return close + 1;
  }

  // A record with a damaged tag is one even if nothing else of it could be read.
  bool recordOpen() const { return !fields_.empty() || damagedInRecord_; }

  void endRecord(std::size_t after) {
    if (recordOpen()) {  // an empty record carries no QSO
      sink_(AdifRecordView{nextNumber(), recordStart_, fields_});
      ++records_;
      clearRecord();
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
  const AdifRecordSink& sink_;
  AdifPiece piece_;
  FindingCap findings_;
  std::size_t records_ = 0;
  std::vector<AdifFieldView> fields_;  // of the record being read, its room kept from record to record
  std::size_t recordStart_ = 0;
  bool damagedInRecord_ = false;
  bool sawTag_ = false;
  // recordEndWithin's look so far: the text before searchedTo_ holds no end of record after
  // recordEnd_ (kEndOfText: none found yet).
  std::size_t recordEnd_ = kEndOfText;
  std::size_t searchedTo_ = 0;
};

}  // namespace

const std::string* AdifRecord::find(std::string_view name) const {
  for (const AdifField& f : fields) {
    if (f.name == name) return &f.value;
  }
  return nullptr;
}

const std::string_view* AdifRecordView::find(std::string_view name) const {
  for (const AdifFieldView& f : fields) {
    if (equalsIgnoringAsciiCase(f.name, name)) return &f.value;
  }
  return nullptr;
}

std::size_t recordBoundaryAfter(std::string_view text, std::size_t from) {
  for (std::size_t p = text.find('<', from); p != kEndOfText; p = text.find('<', p + 1)) {
    if (!equalsIgnoringAsciiCase(text.substr(p, 5), "<EOR>")) continue;
    const std::size_t next = text.find_first_not_of(kBlanks, p + 5);
    if (next == kEndOfText) break;
    if (startsTag(text, next)) return p + 5;
  }
  return text.size();
}

AdifPiece readAdifPiece(std::string_view text, std::size_t begin, std::size_t end, AdifReadOptions options,
                        const AdifRecordSink& eachRecord) {
  return Parser(text, begin, end, options, eachRecord).run();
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
  if (!sawTag && !options.growing) throw AdifError("not an ADIF file: it holds no ADIF field tag");
  return log;
}

AdifLog readAdif(std::string_view text, AdifReadOptions options, const AdifRecordSink& eachRecord) {
  std::vector<AdifPiece> whole;
  whole.push_back(readAdifPiece(text, 0, text.size(), options, eachRecord));
  return joinAdifPieces(whole, options);
}

AdifLog readAdif(std::string_view text, AdifReadOptions options) {
  std::vector<AdifRecord> records;
  AdifLog log = readAdif(text, options, [&records](const AdifRecordView& r) {
    AdifRecord& kept = records.emplace_back(AdifRecord{r.number, r.offset, {}});
    kept.fields.reserve(r.fields.size());
    for (const AdifFieldView& f : r.fields) kept.fields.push_back({asciiUpper(f.name), std::string(f.value)});
  });
  log.records = std::move(records);
  return log;
}

}  // namespace norvel::host
