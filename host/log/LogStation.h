// What a log says of its own station, gathered as its records are read.
#pragma once

#include <string>

#include "host/log/adif/AdifReader.h"

namespace norvel::host {

// What the log's records say of the own station: the first value (trimmed) of each field
// in any record, empty where no record has one.
struct LogStation {
  std::string stationCallsign, operatorCall, myDxcc;
  void take(const AdifRecordView& record);
  // What the records after those taken say, where these said nothing.
  void takeAfter(const LogStation& later);
};

}  // namespace norvel::host
