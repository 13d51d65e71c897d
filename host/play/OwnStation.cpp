#include "host/play/OwnStation.h"

#include "host/log/adif/QsoMapping.h"
#include "text/Text.h"
#include "text/VisibleText.h"

namespace norvel::host {
OwnStation ownStation(const StationOptions& options, std::optional<COleDateTime> start, const LogStation& log,
                      COleDateTime earliest, COleDateTime latest, const CountryFile* countries) {
  OwnStation own;
  own.call = options.call ? *options.call : log.stationCallsign;
  if (own.call.empty()) own.call = log.operatorCall;
  if (own.call.empty()) throw OwnStationError("the log names no own callsign (STATION_CALLSIGN or OPERATOR): give --call");
  // The call heads the summary and every QSO line of the report: a line end in it would
  // forge lines of both.
  if (const char* what = unwritableInReport(own.call, true)) {
    throw OwnStationError((options.call ? std::string("--call") : std::string("the log's own callsign")) + " \"" +
                          visibleText(own.call) + "\" holds " + what + ", which the report's QSO line cannot" +
                          (options.call ? "" : ": give --call"));
  }
  // As the worked calls: the report is then DK1XYZ.cbr, whatever case the logger kept.
  own.call = asciiUpper(own.call);

  if (countries) {
    if (auto country = countries->resolve(own.call)) {
      own.country = std::move(country->prefix);
      own.continent = std::move(country->continent);
    }
  } else {
    own.country = log.myDxcc;
  }
  if (options.country) own.country = *options.country;
  if (options.continent) own.continent = *options.continent;
  if (own.country.empty() || own.continent.empty()) {
    throw OwnStationError(countries ? "the own callsign " + own.call + " has no country in the country file: give --country and --continent"
                                    : std::string("without a country file the own country and continent come from --country "
                                                  "(or the log's MY_DXCC) and --continent"));
  }

  own.start = earliest;
  own.end = latest;
  if (start) own.start = *start;
  if (own.end.status != kOleDateValid) own.end = own.start;
  return own;
}

}  // namespace norvel::host
