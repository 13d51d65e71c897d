#include "host/log/LogStation.h"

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

}  // namespace norvel::host
