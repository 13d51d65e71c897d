// norvel-host's command line.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/StatsApi.h"

namespace norvel::host {

struct Options {
  std::string logPath;
  std::string pluginPath;   // empty: the plug-in beside this program
  std::string countryFile;  // empty: the default country file
  bool logCountries = false;  // countries from the log's DXCC and CONT fields
  std::optional<std::string> call, country, continent;
  std::optional<COleDateTime> start;
  bool check = false, json = false, report = false, help = false;
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The arguments after the program name. Throws UsageError.
Options parseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace norvel::host
