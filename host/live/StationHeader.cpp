// The host sees the plug-in only through its exports, so the settings file is read here as
// the INI file it is: the first [Settings] section, the first entry of a key, names in any
// ASCII case, blanks around the value dropped.
#include "host/live/StationHeader.h"

#include <optional>
#include <string_view>

#include "host/os/TextFile.h"
#include "host/os/Utf8Path.h"
#include "text/Text.h"

namespace norvel::host::follow {
namespace {

std::optional<std::string> settingsValue(std::string_view text, std::string_view key) {
  bool inSection = false, sectionSeen = false;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    const std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.starts_with('[')) {
      if (inSection) return std::nullopt;  // past the first [Settings]
      inSection = !sectionSeen && line.ends_with(']') &&
                  equalsIgnoringAsciiCase(trimmed(line.substr(1, line.size() - 2)), "Settings");
      sectionSeen = sectionSeen || inSection;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (inSection && equals != std::string_view::npos && equalsIgnoringAsciiCase(trimmed(line.substr(0, equals)), key))
      return std::string(trimmed(line.substr(equals + 1)));
  }
  return std::nullopt;
}

}  // namespace

StationHeader stationHeader(const std::filesystem::path& workFolder) {
  const std::filesystem::path file = workFolder / "Plugins" / "TOLKA.ini";
  std::string text;
  try {
    text = readWholeFile(utf8Text(file));
  } catch (const std::exception&) {
    return {};  // none kept yet: the scoreboard gets the usual entry's values
  }
  return {settingsValue(text, "Operators").value_or(""), settingsValue(text, "Category").value_or("")};
}

}  // namespace norvel::host::follow
