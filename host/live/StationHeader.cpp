// The host sees the plug-in only through its exports, so the settings file is read here as
// the plug-in's native build reads it, whatever encoding an editor saved it in.
#include "host/live/StationHeader.h"

#include <optional>

#include "host/os/TextFile.h"
#include "host/os/Utf8Path.h"
#include "text/IniText.h"

namespace norvel::host::follow {

StationHeader stationHeader(const std::filesystem::path& workFolder) {
  const std::filesystem::path file = workFolder / "Plugins" / "TOLKA.ini";
  std::string bytes;
  try {
    bytes = readWholeFile(utf8Text(file));
  } catch (const std::exception&) {
    return {};  // none kept yet: the scoreboard gets the usual entry's values
  }
  const std::optional<ini::FileText> settings = ini::decodeFile(bytes);
  if (!settings) return {};  // UTF-16 that does not decode: no value of it can be trusted
  const auto value = [&](std::string_view key) { return ini::findValue(settings->text, "Settings", key).value_or(""); };
  return {value("Operators"), value("Category")};
}

}  // namespace norvel::host::follow
