// What the plug-in keeps of the station for the Cabrillo header, read from its settings
// file (Plugins/TOLKA.ini) in the folder it runs in.
#pragma once

#include <filesystem>
#include <string>

namespace norvel::host::follow {

struct StationHeader {
  std::string operators;  // empty when none is kept
  std::string category;   // "SOAB-HP 24"; empty when none is kept
};

StationHeader stationHeader(const std::filesystem::path& workFolder);

}  // namespace norvel::host::follow
