// A scoring run played through the plug-in's entry points as the host plays it: the
// reset with the own station, then per QSO the call check and the add, then the result.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/adif/HostDate.h"
#include "host/run/QsoList.h"
#include "host/adif/QsoMapping.h"
#include "loader/PluginLibrary.h"

namespace norvel::host {

struct OwnStation {
  std::string call, country, continent;
  COleDateTime start = kNullDate, end = kNullDate;
};

// One QSO as it was played: what it was and what the plug-in said of it.
struct QsoCheck {
  std::size_t record = 0;  // its number in the file
  std::size_t offset = 0;  // the byte where its record starts
  COleDateTime time = kNullDate;
  std::string call, band, country, rcvdExchange, mode;
  unsigned frequencyHz = 0;
  int callStatus = kOrdinaryQso;  // asked before the QSO was added
  bool exchangeValid = false;
  std::optional<int> scoreAfter;  // the claimed score once it was added, when asked for
};

struct RunResult {
  std::vector<QsoCheck> checks;  // one per QSO, in the order played (time order)
  std::string summary;           // as the plug-in returned it
  // What the summary's total must count: the QSOs played, less the duplicates (the same
  // call on the same band) and those without a call.
  std::size_t mustCount = 0;
};

struct PlayOptions {
  // Ask the plug-in for its header dialog and Cabrillo file.
  bool reportMode = false;
  // Ask for the result after every QSO to fill scoreAfter (a rate or a chart needs it); not
  // with reportMode, where every result writes the report.
  bool scoreEach = false;
};

// Plays the QSOs in the order they were made (QSO_DATE and TIME_ON; equal times keep
// their file order): some loggers export newest first, and the host keeps the first QSO
// of a duplicate pair. Reorders qsos so.
void putInTimeOrder(std::vector<HostQso>& qsos);

// Plays qsos as they are ordered.
RunResult scoreLog(const StatsEntryPoints& api, const OwnStation& own, std::vector<HostQso>& qsos,
                   const PlayOptions& options);
// What the plug-in said of each QSO played, without the QSO: small enough to sit beside
// the plug-in's store of a long log.
struct PlugInAnswer {
  std::optional<int> scoreAfter;
  int callStatus = kOrdinaryQso;
  bool exchangeValid = false;
};
// One QSO as the host plays it when the operator logs it: the call check and the exchange
// rule, then the add, and with scoreAfter the result.
PlugInAnswer playQso(const StatsEntryPoints& api, const QsoCall& q, bool scoreAfter);
// The QSO with what the plug-in said of it.
QsoCheck checkOf(const HostQso& q, const PlugInAnswer& answer);

struct PlayedList {
  std::vector<PlugInAnswer> answers;  // by place in the order played
  std::string summary;
};

// Plays the QSOs of the list in the order given by their positions; describe() then makes
// the run's result of it, once the plug-in and its store are gone.
PlayedList playList(const StatsEntryPoints& api, const OwnStation& own, const QsoList& qsos,
                    const std::vector<std::uint32_t>& order, const PlayOptions& options);
RunResult describe(const QsoList& qsos, const std::vector<std::uint32_t>& order, PlayedList&& played);

// The QSO count of a summary's "Total" line; nothing without one.
std::optional<long long> summaryTotal(const std::string& summary);
// When the summary's total is not what the run must count, what was lost, for the operator:
// the plug-in dropped QSOs (or counted some twice) and the score is wrong. Else nothing.
std::optional<std::string> lossNote(const RunResult& run);

// The score at the end of a summary's "Score = P + M = S" line; nothing without one.
std::optional<int> summaryScore(const std::string& summary);

}  // namespace norvel::host
