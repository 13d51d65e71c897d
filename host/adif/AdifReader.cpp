#include "host/adif/AdifReader.h"

#include <algorithm>
#include <charconv>

#include "text/Text.h"

namespace norvel::host {
namespace {

// ASCII only, whatever the locale.
bool isNameChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
}

constexpr std::size_t kEndOfText = std::string_view::npos;

class Parser {
 public:
  Parser(std::string_view text, AdifReadOptions options, const AdifRecordSink& sink)
      : text_(text), options_(options), sink_(sink) {}

  AdifLog run() {
    std::size_t pos = 0;
    while (pos != kEndOfText && (pos = nextTag(pos)) != kEndOfText) pos = tag(pos);
    if (!fields_.empty() && !options_.growing) {
      if (options_.strict) {
        throw AdifError("record " + std::to_string(nextNumber()) + " (" + where(recordStart_) +
                        ") is not ended by <EOR>: the file looks cut short");
      }
      skipRecord(recordStart_, "unfinished", "not ended by <EOR> before the end of the file: skipped");
    }
    if (!sawTag_ && !options_.growing) throw AdifError("not an ADIF file: it holds no ADIF field tag");
    return std::move(log_);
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
    const std::size_t close = text_.find('>', at);
    if (close == kEndOfText) return cutShort(at, "a tag is not closed by '>'");
    const std::string_view inside = text_.substr(at + 1, close - at - 1);
    const std::string_view name = inside.substr(0, inside.find(':'));
    if (name.empty() || !std::all_of(name.begin(), name.end(), isNameChar)) {
      flaw(at, "\"<" + std::string(inside) + ">\" is not a field tag");
      return at + 1;  // a '<' in free text: read on from the next character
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
      if (fields_.empty() && !options_.strict) {
        note(0, at, "stray-tag", "tag <" + std::string(name) + "> has no length: ignored");
      } else {
        flaw(at, "field <" + std::string(name) + "> has no length");
      }
      return close + 1;
    }

    const std::string_view rest = inside.substr(name.size() + 1);
    const std::string_view digits = rest.substr(0, rest.find(':'));  // a type letter may follow
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
      flaw(at, "field <" + std::string(name) + "> has no valid length in \"<" + std::string(inside) + ">\"");
      return close + 1;
    }
    const std::size_t valueStart = close + 1;
    if (length > text_.size() - valueStart) {
      return cutShort(at, "field " + asciiUpper(name) + " announces " + std::to_string(length) + " bytes but only " +
                              std::to_string(text_.size() - valueStart) + " follow");
    }
    sawTag_ = true;
    if (fields_.empty()) recordStart_ = at;
    fields_.push_back({name, text_.substr(valueStart, length)});
    return valueStart + length;
  }

  // The common tag in one pass: <NAME:LENGTH> with a value that is all there. Anything else
  // (an end tag, a type, a flaw, a value cut short) returns kEndOfText for tag() to read it.
  std::size_t plainField(std::size_t at) {
    std::size_t p = at + 1;
    while (p < text_.size() && isNameChar(text_[p])) ++p;
    if (p == at + 1 || p >= text_.size() || text_[p] != ':') return kEndOfText;
    const std::string_view name = text_.substr(at + 1, p - at - 1);
    if (equalsIgnoringAsciiCase(name, "EOR") || equalsIgnoringAsciiCase(name, "EOH")) return kEndOfText;
    constexpr std::size_t kLongestLength = 9;  // digits: beyond them, from_chars in tag() judges
    std::size_t length = 0, digits = 0;
    for (++p; p < text_.size() && text_[p] >= '0' && text_[p] <= '9' && digits < kLongestLength; ++p, ++digits) {
      length = length * 10 + static_cast<std::size_t>(text_[p] - '0');
    }
    if (digits == 0 || p >= text_.size() || text_[p] != '>') return kEndOfText;
    const std::size_t valueStart = p + 1;
    if (length > text_.size() - valueStart) return kEndOfText;
    sawTag_ = true;
    if (fields_.empty()) recordStart_ = at;
    fields_.push_back({name, text_.substr(valueStart, length)});
    return valueStart + length;
  }

  void endRecord(std::size_t after) {
    if (!fields_.empty()) {  // an empty record carries no QSO
      sink_(AdifRecordView{nextNumber(), recordStart_, fields_});
      ++records_;
      fields_.clear();
    }
    log_.complete = after;
    log_.recordsEnd = after;
  }

  void endHeader(std::size_t at, std::size_t after) {
    if (records_ == 0) {
      log_.header.clear();
      for (const AdifFieldView& f : fields_) log_.header.push_back({asciiUpper(f.name), std::string(f.value)});
    } else {
      // Two exports joined into one file: the second one's header is no record.
      if (options_.strict) fail(at, "<EOH> after the first record");
      note(0, at, "second-header", "a second header (<EOH> after records): read as a header");
    }
    fields_.clear();
    log_.complete = after;
  }

  // The text ends inside a tag or value: in a growing file that is the part still to come.
  std::size_t cutShort(std::size_t at, const std::string& what) {
    if (options_.strict) fail(at, what + ": the file looks cut short");
    if (!options_.growing) {
      if (fields_.empty()) recordStart_ = at;
      skipRecord(recordStart_, "unfinished", "cut short (" + what + " at byte " + std::to_string(at) + "): skipped");
    }
    fields_.clear();
    return kEndOfText;
  }

  void skipRecord(std::size_t at, const std::string& kind, const std::string& text) {
    note(nextNumber(), at, kind, text);
    fields_.clear();
  }

  // A tag that cannot be read: refused in strict reading, else passed over.
  void flaw(std::size_t at, const std::string& what) {
    if (options_.strict) fail(at, what);
    note(fields_.empty() ? 0 : nextNumber(), at, "bad-tag", what + ": ignored");
  }

  void note(std::size_t record, std::size_t at, const std::string& kind, const std::string& text) {
    log_.findings.push_back({record, at, kind, text});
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
  AdifReadOptions options_;
  const AdifRecordSink& sink_;
  AdifLog log_;
  std::size_t records_ = 0;
  std::vector<AdifFieldView> fields_;  // of the record being read, its room kept from record to record
  std::size_t recordStart_ = 0;
  bool sawTag_ = false;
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

AdifLog readAdif(std::string_view text, AdifReadOptions options, const AdifRecordSink& eachRecord) {
  return Parser(text, options, eachRecord).run();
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
