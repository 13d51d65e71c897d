// The one objection to a Cabrillo log the host can make only once the plug-in has scored
// it. The weights of the reader's findings are in the one table of kinds (Findings.h).
#pragma once

#include <optional>
#include <string_view>

#include "host/log/Findings.h"
#include "host/log/cabrillo/CabrilloReader.h"

namespace norvel::host {

// A claimed-score finding when the log claims a score other than the one the plug-in gives it
// (a log that claims none is already a missing-tag finding).
std::optional<Finding> claimedScoreMismatch(const CabrilloLog& log, long long score);

}  // namespace norvel::host
