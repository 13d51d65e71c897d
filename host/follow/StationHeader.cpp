#include "host/follow/StationHeader.h"

#include "report/StationSettings.h"
#if defined(_WIN32)
#include "platform/win32/ProfileSettings.h"
#else
#include "platform/posix/IniSettings.h"
#endif

namespace norvel::host::follow {

StationHeader stationHeader(const std::filesystem::path& workFolder) {
#if defined(_WIN32)
  using Settings = ProfileSettings;
#else
  using Settings = IniSettings;
#endif
  // The file's name as the plug-in gives it, with Windows separators.
  std::filesystem::path file = workFolder;
  for (std::string_view rest = station::kFileName; !rest.empty();) {
    const std::size_t cut = std::min(rest.find('\\'), rest.size());
    file /= std::string(rest.substr(0, cut));
    rest.remove_prefix(std::min(cut + 1, rest.size()));
  }
  if (!std::filesystem::exists(file)) return {};
  Settings settings(file, station::kSection);
  return {settings.read(station::kOperators, ""), settings.read(station::kCategory, "")};
}

}  // namespace norvel::host::follow
