// What would make the Cabrillo file wrong or the claim doubtful, QSO by QSO: the plug-in's
// own answers, and what the robot that checks the log would find.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "host/country/CheckPartial.h"
#include "host/adif/Findings.h"
#include "host/run/ScoringRun.h"

namespace norvel::host {

struct ContestCheckOptions {
  const CheckPartial* checkPartial = nullptr;  // null: calls are not looked up
  std::optional<COleDateTime> start, end;      // the contest period, where given
};

// Per QSO, in the order given: duplicate, new multiplier, rejected exchange, no country,
// a mode that is not PSK, a band outside the contest, a frequency too long for the report,
// a time outside the period, a call the check-partial file does not know.
Findings qsoFindings(std::span<const Qso> played, const ContestCheckOptions& options);

// The report's mode codes: what it writes as something other than "??".
bool isReportedMode(std::string_view hostMode);
// 160, 80, 40, 20, 15 and 10 m.
bool isContestBand(std::string_view hostBand);

}  // namespace norvel::host
