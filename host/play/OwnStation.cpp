#include "host/play/OwnStation.h"

#include "text/Text.h"

namespace norvel::host {
void LogStation::take(const AdifRecordView& record) {
  // Every record of a long log comes here: one pass over its fields, told apart by their
  // length first, and none once all three are known.
  if (!stationCallsign.empty() && !operatorCall.empty() && !myDxcc.empty()) return;
  struct Wanted {
    std::string_view name;
    std::string* value;
    bool seen = false;  // the first of each name in the record counts
  };
  Wanted station{"STATION_CALLSIGN", &stationCallsign}, op{"OPERATOR", &operatorCall}, dxcc{"MY_DXCC", &myDxcc};
  for (const AdifFieldView& f : record.fields) {
    Wanted* w = f.name.size() == station.name.size() ? &station
                : f.name.size() == op.name.size()    ? &op
                : f.name.size() == dxcc.name.size()  ? &dxcc
                                                     : nullptr;
    if (!w || w->seen || !equalsIgnoringAsciiCase(f.name, w->name)) continue;
    w->seen = true;
    if (w->value->empty()) *w->value = trimmed(f.value);
  }
}

void LogStation::takeAfter(const LogStation& later) {
  for (auto field : {&LogStation::stationCallsign, &LogStation::operatorCall, &LogStation::myDxcc}) {
    if ((this->*field).empty()) this->*field = later.*field;
  }
}

OwnStation ownStation(const Options& options, const LogStation& log, COleDateTime earliest, COleDateTime latest,
                      const CountryFile* countries) {
  OwnStation own;
  own.call = options.call ? *options.call : log.stationCallsign;
  if (own.call.empty()) own.call = log.operatorCall;
  if (own.call.empty()) throw OwnStationError("the log names no own callsign (STATION_CALLSIGN or OPERATOR): give --call");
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
  if (options.start) own.start = *options.start;
  if (own.end.status != kOleDateValid) own.end = own.start;
  return own;
}

}  // namespace norvel::host
