// What would make the Cabrillo file wrong or the claim doubtful, QSO by QSO: the plug-in's
// own answers, and what the robot that checks the log would find; and which QSOs the
// contest counts at all.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/log/Findings.h"
#include "host/log/QsoList.h"
#include "host/play/PlayedList.h"
#include "host/log/country/CheckPartial.h"

namespace norvel::host {

// The contest period, where given.
struct ContestPeriod {
  std::optional<COleDateTime> start, end;
};

struct ContestCheckOptions {
  const CheckPartial* checkPartial = nullptr;  // null: calls are not looked up
  ContestPeriod period;
  // The whole log, where a call worked once is told apart; null: the QSOs played.
  const QsoList* log = nullptr;
};

// One reason the contest does not count a QSO: its kind ("band", "mode", "period") and
// the words for it.
struct Outside {
  const char* kind;
  std::string why;
};

// Why the contest does not count the QSO: off its bands, not in PSK (a mode the report
// writes, or PSK without a submode), outside the period. Empty when it counts.
std::vector<Outside> outsideContest(const Qso& q, const ContestPeriod& period);

// "W1AW on 30: " that starts a QSO's finding.
std::string qsoWords(const Qso& q);

// Per QSO, in the order given: duplicate (naming the QSO it repeats), new multiplier,
// rejected exchange, no country, a mode that is not PSK, a band outside the contest, a
// frequency too long for the report, a time outside the period (those three only where
// such QSOs were played), a call worked once that the check-partial file does not know.
Findings qsoFindings(const PlayedList& played, const ContestCheckOptions& options);

// The report's mode codes: what it writes as something other than "??".
bool isReportedMode(std::string_view hostMode);
// The contest's bands, as the summary names them, longest first.
inline constexpr std::string_view kContestBands[] = {"160", "80", "40", "20", "15", "10"};
// 160, 80, 40, 20, 15 and 10 m.
bool isContestBand(std::string_view hostBand);

}  // namespace norvel::host
