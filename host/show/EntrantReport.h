// The report an entrant gets from a contest's cross-check (OUT/CALL.txt): the claimed and the
// checked score, the QSOs by verdict with their shares, every QSO that lost its credit or was
// flagged beside the other side's line, and the stations that did not copy the entrant's call
// or exchange.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/show/CheckedContest.h"

namespace norvel::host {

std::string entrantReport(const CheckedContest& contest, std::uint32_t entrant);

// The verdict as the reports word it ("busted call"); verdictName is the word for scripts.
std::string_view verdictWords(cross::Verdict verdict);

// "12.5%" of part in whole; "-" of nothing.
std::string shareText(double part, double whole);

}  // namespace norvel::host
