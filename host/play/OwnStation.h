// The own station that starts the run: what the options say, else what the log and the
// country file say.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "host/log/LogStation.h"
#include "host/log/country/CountryFile.h"
#include "host/play/ScoringRun.h"

namespace norvel::host {

struct OwnStationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the command line says of the own station; each given one rules.
struct StationOptions {
  std::optional<std::string> call, country, continent;
};

// The call from --call or the first STATION_CALLSIGN (or OPERATOR) of the log; country
// and continent from the options or, as for every QSO, the country file (or MY_DXCC
// without one); the start from --start or the earliest QSO, the end from the latest.
OwnStation ownStation(const StationOptions& options, std::optional<COleDateTime> start, const LogStation& log,
                      COleDateTime earliest, COleDateTime latest, const CountryFile* countries);

}  // namespace norvel::host
