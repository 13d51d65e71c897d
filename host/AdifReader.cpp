#include "host/AdifReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "host/TextFile.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

bool isNameChar(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; }

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  AdifLog run() {
    std::size_t pos = 0;
    while ((pos = text_.find('<', pos)) != std::string_view::npos) pos = tag(pos);
    if (!fields_.empty()) {
      throw AdifError("record " + std::to_string(log_.records.size() + 1) + " (" + where(recordStart_) +
                      ") is not ended by <EOR>: the file looks cut short");
    }
    return std::move(log_);
  }

 private:
  // Reads the tag that opens at `at` (and the value after it); returns where to go on.
  std::size_t tag(std::size_t at) {
    const std::size_t close = text_.find('>', at);
    if (close == std::string_view::npos) fail(at, "a tag is not closed by '>'");
    const std::string_view inside = text_.substr(at + 1, close - at - 1);
    const std::string_view name = inside.substr(0, inside.find(':'));
    if (name.empty() || !std::all_of(name.begin(), name.end(), isNameChar)) {
      fail(at, "\"<" + std::string(inside) + ">\" is not a field tag");
    }
    const std::string upperName = asciiUpper(name);
    if (upperName == "EOR") {
      endRecord();
      return close + 1;
    }
    if (upperName == "EOH") {
      endHeader(at);
      return close + 1;
    }
    if (name.size() == inside.size()) fail(at, "field <" + std::string(name) + "> has no length");

    const std::string_view rest = inside.substr(name.size() + 1);
    const std::string_view digits = rest.substr(0, rest.find(':'));  // a type letter may follow
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
      fail(at, "field <" + std::string(name) + "> has no valid length in \"<" + std::string(inside) + ">\"");
    }
    const std::size_t valueStart = close + 1;
    if (length > text_.size() - valueStart) {
      fail(at, "field " + upperName + " announces " + std::to_string(length) + " bytes but only " +
                   std::to_string(text_.size() - valueStart) + " follow: the file looks cut short");
    }
    if (fields_.empty()) recordStart_ = at;
    fields_.push_back({upperName, std::string(text_.substr(valueStart, length))});
    return valueStart + length;
  }

  void endRecord() {
    if (fields_.empty()) return;  // an empty record carries no QSO
    log_.records.push_back({log_.records.size() + 1, recordStart_, std::move(fields_)});
    fields_.clear();
  }

  void endHeader(std::size_t at) {
    if (!log_.records.empty()) fail(at, "<EOH> after the first record");
    log_.header = std::move(fields_);
    fields_.clear();
  }

  std::string where(std::size_t offset) const {
    const auto line = 1 + std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
    return "byte " + std::to_string(offset) + ", line " + std::to_string(line);
  }

  [[noreturn]] void fail(std::size_t at, const std::string& what) const {
    throw AdifError(where(at) + ": " + what);
  }

  std::string_view text_;
  AdifLog log_;
  std::vector<AdifField> fields_;  // of the record being read
  std::size_t recordStart_ = 0;
};

}  // namespace

const std::string* AdifRecord::find(std::string_view name) const {
  for (const AdifField& f : fields) {
    if (f.name == name) return &f.value;
  }
  return nullptr;
}

AdifLog readAdif(std::string_view text) { return Parser(text).run(); }

AdifLog readAdifFile(const std::string& path) { return readAdif(readWholeFile(path)); }

}  // namespace norvel::host
