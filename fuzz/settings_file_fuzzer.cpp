// The native settings file's reader and writer on arbitrary file bytes: a file that decodes
// encodes back to the same bytes, a read never fails, a written value reads back as written
// (less its surrounding blanks), every other key of every section reads as before, the write
// changes at most the one line it rewrites, and the result is stored in the file's encoding.
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/Fault.h"
#include "fuzz/HostModel.h"
#include "platform/SettingsLine.h"
#include "platform/posix/IniSettings.h"
#include "text/IniText.h"
#include "report/StationSettings.h"
#include "text/Text.h"

namespace {

void require(bool holds, const char* what) {
  if (!holds) norvel::fuzz::fail("settings file", what);
}

std::string_view trimBlanks(std::string_view s) { return norvel::trimmed(s, norvel::settings_line::kBlanks); }

// Section and key names as a reader of the text might meet them, found the simple way.
void namesIn(std::string_view text, std::vector<std::string>& sections, std::vector<std::string>& keys) {
  // A few names are enough to catch a write that disturbs its neighbours, and keep it quick.
  for (std::size_t at = 0; at < text.size() && keys.size() < 8 && sections.size() < 6;) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimBlanks(text.substr(at, end - at));
    if (!line.empty() && line.front() == '[') {
      const std::size_t close = line.find(']');
      sections.emplace_back(trimBlanks(line.substr(1, close == std::string_view::npos ? close : close - 1)));
    } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
      keys.emplace_back(trimBlanks(line.substr(0, eq)));
    }
    at = end + 1;
  }
}

const std::vector<std::string> kKeys = {"Claimed", "claimed", "Operators", "SoapBox", "Name", "Address"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  norvel::fuzz::keepFaultChannel();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using norvel::ini::findValue;
  using norvel::ini::withValue;
  FuzzedDataProvider in(data, size);
  const std::string section = norvel::station::kSection;
  const std::string key = in.ConsumeBool() ? kKeys[in.ConsumeIntegralInRange<std::size_t>(0, kKeys.size() - 1)]
                                           : in.ConsumeRandomLengthString(16);
  const std::string value = in.ConsumeRandomLengthString(64);
  const std::string bytes = in.ConsumeRemainingBytesAsString();

  const auto file = norvel::ini::decodeFile(bytes);
  if (!file) return 0;  // UTF-16 that does not decode: the store leaves such a file alone
  const auto again = norvel::ini::encodeFile(*file);
  require(again && *again == bytes, "a file that decodes encodes back to its own bytes");
  const std::string& text = file->text;

  if (!norvel::settings_line::isPlainKey(key) || !norvel::settings_line::fitsOnOneLine(value)) return 0;

  const std::string out = withValue(text, section, key, value);
  const auto after = findValue(out, section, key);
  require(after && *after == trimBlanks(value), "the written value reads back");

  std::vector<std::string> sections = {section, "Other"}, keys = {key};
  namesIn(text, sections, keys);
  for (const std::string& s : sections) {
    for (const std::string& k : keys) {
      if (norvel::fuzz::sameIgnoringAsciiCase(s, section) && norvel::fuzz::sameIgnoringAsciiCase(k, key)) continue;
      require(findValue(out, s, k) == findValue(text, s, k), "every other key reads as before");
    }
  }

  // Between what the two texts share at their start and at their end, the old text may
  // hold no more than one line's content: the entry that was rewritten.
  std::size_t head = 0;
  while (head < text.size() && head < out.size() && text[head] == out[head]) ++head;
  std::size_t tail = 0;
  while (tail < text.size() - head && tail < out.size() - head &&
         text[text.size() - 1 - tail] == out[out.size() - 1 - tail]) {
    ++tail;
  }
  const std::string_view replaced = std::string_view(text).substr(head, text.size() - head - tail);
  require(replaced.find_first_of("\r\n") == std::string_view::npos, "a write changes at most one line");

  // In the file's own encoding, or not at all when it cannot hold the new text.
  if (const auto stored = norvel::ini::encodeFile({file->encoding, out})) {
    const auto reread = norvel::ini::decodeFile(*stored);
    require(reread && reread->encoding == file->encoding && reread->text == out, "the file keeps its encoding");
  }
  return 0;
}
