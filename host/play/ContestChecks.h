// What would make the Cabrillo file wrong or the claim doubtful, QSO by QSO: the plug-in's
// own answers, and what the robot that checks the log would find; and which QSOs the
// contest counts at all.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/log/Findings.h"
#include "host/log/QsoList.h"
#include "host/log/UtcTime.h"
#include "host/play/ContestRules.h"
#include "host/play/PlayedList.h"
#include "host/log/country/CheckPartial.h"

namespace norvel::host {

// The contest period: as given by --start and --end (the end in it), or found, 24 hours
// from a whole hour (the end not in it).
struct ContestPeriod {
  std::optional<COleDateTime> start, end;
  std::string foundAs;  // how a period found was found ("the log's busiest 24 hours"); empty when given
};

// The 24 hours from a whole hour that hold the most QSOs the contest would count at any
// time (on its bands, in its modes), the earliest on a tie; none without such a QSO.
ContestPeriod busiestDay(const QsoList& qsos, std::span<const std::uint32_t> timeOrder);
// Of QSOs counted by the hour they fall in (its start), the whole hour from which 24 hours
// hold the most, the earliest on a tie; nothing without a QSO.
std::optional<UtcSeconds> busiestDayStart(const std::map<UtcSeconds, std::size_t>& perHour);
// The 24 hours from the clock hour of t.
ContestPeriod dayFrom(COleDateTime t, std::string foundAs);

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
// Whether outsideContest would be empty, without its words.
bool contestCounts(const Qso& q, const ContestPeriod& period);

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
inline constexpr const auto& kContestBands = rules::kBands;
// 160, 80, 40, 20, 15 and 10 m.
bool isContestBand(std::string_view hostBand);

}  // namespace norvel::host
