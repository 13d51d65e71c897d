// One stored QSO, as the host handed it to AddData0.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/StatsApi.h"
#include "store/OleDate.h"

namespace norvel {

struct CQsoRecord {
  std::string call;
  std::string country;
  std::string continent;
  std::string band;
  std::string mode;
  std::string rcvdReport;
  std::string sentReport;
  std::string rcvdExchange;
  std::string sentExchange;
  std::int32_t frequencyKHz = 0;
  COleDateTime time = kNullDate;
};

}  // namespace norvel
