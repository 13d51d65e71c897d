// From the matched pairs to each QSO's verdict and credit, duplicates settled within each
// log's run of one call on one band.
#pragma once

#include "host/cross/ClockOffsets.h"
#include "host/cross/IndexedContest.h"
#include "host/cross/Tiers.h"

namespace norvel::cross {

// Whether a QSO of this verdict keeps its credit, and whether it costs a penalty.
bool keepsCredit(Verdict verdict, const CreditPolicy& policy);
bool penalized(Verdict verdict);

std::vector<LogResult> verdicts(const IndexedContest& contest, const Matches& matches, const ClockOffsets& clock,
                                const CrossOptions& options);

}  // namespace norvel::cross
