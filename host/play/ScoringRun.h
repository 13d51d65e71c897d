// A scoring run played through the plug-in's entry points as the host plays it: the
// reset with the own station, then per QSO the call check and the add, then the result,
// asked for in between only where a score is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/log/UtcTime.h"
#include "host/log/Findings.h"
#include "host/log/QsoList.h"
#include "host/play/CallBandRecord.h"
#include "host/play/ContestChecks.h"
#include "host/play/PlayedList.h"
#include "host/play/SummaryText.h"
#include "loader/PluginLibrary.h"

namespace norvel::host {

struct OwnStation {
  std::string call, country, continent;
  COleDateTime start = kNullDate, end = kNullDate;
};

// The claimed score once the QSO played at this place (in the order played) was added.
struct ScoreAfter {
  std::size_t place = 0;
  int score = 0;
};

struct PlayOptions {
  // Ask the plug-in for its header dialog and Cabrillo file.
  bool reportMode = false;
  // Ask the call check and the exchange check before each add, as the host does while the
  // operator logs. Without, the list is played as the host rescores a loaded log, an add
  // each, and the answers say nothing: for a run that shows none of them.
  bool ask = true;
  // With ask: the exchange check too, where its answers are shown; without, each exchange
  // counts as accepted.
  bool askExchange = true;
  // The places (in the order played) after which the score is asked for, told from the
  // list and the order played; each result also saves the claim, so as seldom as the
  // output needs. Not with reportMode, where every result writes the report.
  std::function<bool(std::size_t place, const QsoList& qsos, std::span<const std::uint32_t> order)> scoreAfter = {};
  // Asked between QSOs: once true, the rest is not played.
  std::function<bool()> stopped = {};
  // Called once the reset is made, before the first QSO: the plug-in has found its settings
  // file in the working folder by then, and a report run moves to a folder of its own.
  std::function<void()> afterReset = {};
};

// What the plug-in said of the QSOs played, without the QSOs: small enough to sit beside
// the plug-in's store of a long log.
struct Played {
  std::vector<std::uint8_t> answers;  // by place in the order played
  std::vector<ScoreAfter> scores;     // in the order played
  std::string summary;                // empty when stopped
  bool stopped = false;
  bool asked = true;  // the answers are the plug-in's (see PlayOptions::ask)
};

// The reset that starts a run.
void resetPlugin(const StatsEntryPoints& api, const OwnStation& own, bool reportMode);
// Plays the QSOs of the list at these positions, in this order, on top of what the plug-in
// holds, as the host plays a QSO when the operator logs it; adds to played.
void playQsos(const StatsEntryPoints& api, const QsoList& qsos, std::span<const std::uint32_t> positions,
              const PlayOptions& options, Played& played);
// The whole run: the reset, the QSOs at the positions of order, the summary.
Played playList(const StatsEntryPoints& api, const OwnStation& own, const QsoList& qsos,
                const std::vector<std::uint32_t>& order, const PlayOptions& options);

// Whether a clock hour ends after this place of order: its last QSO, and the last of all.
bool hourEndsAfter(std::size_t place, const QsoList& qsos, std::span<const std::uint32_t> order);

// The QSOs of order the contest counts, in that order, and a not-scored finding for each
// of the others. --all plays them all.
struct Counted {
  std::vector<std::uint32_t> order;
  Findings notScored;
};
Counted countedQsos(const QsoList& qsos, const std::vector<std::uint32_t>& order, const ContestPeriod& period);

// "3 QSOs outside the contest not scored, see --check" for standard error; empty when
// every QSO counted.
std::string notScoredNote(const Findings& findings);

struct RunResult {
  PlayedList played;  // in the order played, with what the plug-in said; views into the list
  std::vector<ScoreAfter> scores;
  std::string summary;  // as the plug-in returned it
  // What the summary's total must count: the (call, band) pairs played that the plug-in
  // kept, those without a call left out; and the pairs it kept none of (AddData0 answered
  // 0 for want of memory).
  std::size_t mustCount = 0;
  std::size_t lost = 0;
};

// What the plug-in said of the QSO at this position, played after those kept records: a
// call without a country is answered before the plug-in looks for a duplicate, so that a
// duplicate of one is told by what the host played. Records the QSO when the plug-in kept it.
std::uint8_t recordPlayed(CallBandRecord& kept, const QsoList& qsos, std::uint32_t at, std::uint8_t said);

// The run's result once the plug-in and its store are gone. Without withQsos the QSOs are
// not listed (the summary alone needs none of them). Of a run played without asking, what
// the summary must count is the list's distinct (call, band) pairs, less those lost: given,
// when counted while the plug-in played, or else counted here.
RunResult describe(const QsoList& qsos, const std::vector<std::uint32_t>& order, Played&& played, bool withQsos,
                   std::optional<std::size_t> distinctCallBands = std::nullopt);

// When the plug-in could not keep QSOs, or its summary's total is not what the run must
// count, what was lost, for the operator: the score is wrong. Else nothing.
std::optional<std::string> lossNote(const RunResult& run);

}  // namespace norvel::host
