// One stored QSO, as the host handed it to AddData0.
#pragma once

#include <cstdint>
#include <string>

#include "api/HostTypes.h"

namespace norvel {

// The host gives hertz; the log keeps whole kilohertz, cut, never rounded up.
inline std::int32_t kiloHertz(std::uint32_t hertz) { return static_cast<std::int32_t>(hertz / 1000u); }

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
