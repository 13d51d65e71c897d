#include "host/OwnStation.h"

#include <algorithm>

#include "text/Text.h"

namespace norvel::host {
namespace {

std::string firstField(const AdifLog& log, std::string_view name) {
  for (const AdifRecord& r : log.records) {
    if (const std::string* value = r.find(name); value && !trimmed(*value).empty()) return std::string(trimmed(*value));
  }
  return {};
}

}  // namespace

OwnStation ownStation(const Options& options, const AdifLog& log, const std::vector<HostQso>& qsos,
                      const CountryFile* countries) {
  OwnStation own;
  own.call = options.call ? *options.call : firstField(log, "STATION_CALLSIGN");
  if (own.call.empty()) own.call = firstField(log, "OPERATOR");
  if (own.call.empty()) throw OwnStationError("the log names no own callsign (STATION_CALLSIGN or OPERATOR): give --call");
  // As the worked calls: the report is then DK1XYZ.cbr, whatever case the logger kept.
  own.call = asciiUpper(own.call);

  if (countries) {
    if (auto country = countries->resolve(own.call)) {
      own.country = std::move(country->prefix);
      own.continent = std::move(country->continent);
    }
  } else {
    own.country = firstField(log, "MY_DXCC");
  }
  if (options.country) own.country = *options.country;
  if (options.continent) own.continent = *options.continent;
  if (own.country.empty() || own.continent.empty()) {
    throw OwnStationError(countries ? "the own callsign " + own.call + " has no country in the country file: give --country and --continent"
                                    : std::string("without a country file the own country and continent come from --country "
                                                  "(or the log's MY_DXCC) and --continent"));
  }

  const auto byTime = [](const HostQso& a, const HostQso& b) { return a.time.dayCount < b.time.dayCount; };
  if (const auto [first, last] = std::minmax_element(qsos.begin(), qsos.end(), byTime); first != qsos.end()) {
    own.start = first->time;
    own.end = last->time;
  }
  if (options.start) own.start = *options.start;
  if (own.end.status != kOleDateValid) own.end = own.start;
  return own;
}

}  // namespace norvel::host
