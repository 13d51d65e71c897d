// How much each of the Cabrillo reader's findings weighs, and the one objection the host can
// make only once the plug-in has scored the log.
#pragma once

#include <optional>
#include <string_view>

#include "host/adif/Findings.h"
#include "host/cabrillo/CabrilloReader.h"

namespace norvel::host {

// A problem costs QSOs or gets the log refused; a hint is worth a look before sending.
enum class CabrilloWeight { problem, hint };

// The weight of one of the kinds readCabrillo and claimedScoreMismatch give; nothing for
// any other kind.
std::optional<CabrilloWeight> cabrilloWeight(std::string_view kind);

// A claimed-score finding when the log claims a score other than the one the plug-in gives it
// (a log that claims none is already a missing-tag finding).
std::optional<Finding> claimedScoreMismatch(const CabrilloLog& log, long long score);

}  // namespace norvel::host
