// The questions the host asks while a QSO is typed: what a callsign means for the score
// on a band, and whether a received exchange is acceptable.
#pragma once

#include <optional>
#include <string_view>

#include "api/HostTypes.h"
#include "store/QsoArray.h"

namespace norvel {

// What CheckCall0 reads of its arguments, where the host keeps them: the check runs on
// every keystroke and copies nothing. A band the host left out (null) is not the same as
// an empty one: only a present band takes part in the band comparison.
struct CheckArgs {
  std::string_view call;
  std::string_view country;
  std::optional<std::string_view> band;
  std::optional<std::string_view> comparisonBand;
};

CallStatus checkCall(const CQsoArray& qsos, const CheckArgs& args);

// Three or four decimal digits, other than the report "599".
bool isValidExchange(std::string_view exchange);

}  // namespace norvel
