// The objections to a Cabrillo log the host can make only once the plug-in has scored it.
// The weights of the reader's findings are in the one table of kinds (Findings.h).
#pragma once

#include <optional>
#include <string_view>

#include "host/log/Findings.h"
#include "host/log/cabrillo/CabrilloReader.h"

namespace norvel::host {

// A claimed-score finding when the log claims a score other than the one the plug-in gives it
// (a log that claims none is already a missing-tag finding).
std::optional<Finding> claimedScoreMismatch(const CabrilloLog& log, long long score);

// A contest-name finding when the log's CONTEST: names another contest than the plug-in's
// (its summary's title), compared word by word in any case: a robot would file the log
// under that contest. Nothing for a log without one (a missing-tag finding already).
std::optional<Finding> contestMismatch(const CabrilloLog& log, std::string_view contest);

}  // namespace norvel::host
