// The questions the host asks while a QSO is typed: what a callsign means for the score
// on a band, and whether a received exchange is acceptable.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/QsoArray.h"

namespace norvel {

enum CallStatus : int {
  kDuplicate = 0,      // the callsign is stored on this band already
  kValidQso = 1,       // counts, but brings no new multiplier (or the country is unknown)
  kNewMultiplier = 2,  // the first QSO with this country on this band
  kOtherBand = 4,      // the band and the comparison band differ
};

// What CheckCall0 reads of its arguments. A band the host left out (null) is not the
// same as an empty one: only a present band takes part in the band comparison.
struct CheckArgs {
  std::string call;
  std::string country;
  std::optional<std::string> band;
  std::optional<std::string> comparisonBand;
};

CallStatus checkCall(const CQsoArray& qsos, const CheckArgs& args);

// Three or four decimal digits, other than the report "599".
bool isValidExchange(std::string_view exchange);

inline constexpr int kExchangeCount = 1;

}  // namespace norvel
