#include "host/ScoringRun.h"

#include <algorithm>
#include <cstdio>

namespace norvel::host {

void putInTimeOrder(std::vector<HostQso>& qsos) {
  std::stable_sort(qsos.begin(), qsos.end(),
                   [](const HostQso& a, const HostQso& b) { return a.time.dayCount < b.time.dayCount; });
}

std::optional<int> summaryScore(const std::string& summary) {
  const std::size_t at = summary.find("Score = ");
  int points = 0, multipliers = 0, score = 0;
  if (at == std::string::npos ||
      std::sscanf(summary.c_str() + at, "Score = %d + %d = %d", &points, &multipliers, &score) != 3) {
    return std::nullopt;
  }
  return score;
}

RunResult scoreLog(const StatsEntryPoints& api, const OwnStation& own, std::vector<HostQso>& qsos,
                   const PlayOptions& options) {
  COleDateTime start = own.start, end = own.end;
  ResetCall reset;
  reset.reportMode = options.reportMode ? 1 : 0;
  reset.ownCall = own.call.c_str();
  reset.start = &start;
  reset.end = &end;
  reset.ownCountry = own.country.c_str();
  reset.ownContinent = own.continent.c_str();
  resetStats(api, reset);

  const bool scoreEach = options.scoreEach && !options.reportMode;
  RunResult result;
  result.checks.reserve(qsos.size());
  for (HostQso& q : qsos) {
    QsoCheck check;
    check.record = q.record;
    check.offset = q.offset;
    check.time = q.time;
    check.call = q.call;
    check.band = q.band;
    check.country = q.country;
    check.rcvdExchange = q.rcvdExchange;
    check.mode = q.mode;
    check.frequencyHz = q.frequencyHz;
    // The host asks while the QSO is being logged, so the answer sees only the QSOs before it.
    check.callStatus = checkCall(api, {q.call.c_str(), q.country.c_str(), q.band.c_str(), q.band.c_str()});
    check.exchangeValid = api.IsValidExchg0(q.rcvdExchange.c_str(), "", "", "", 0, 0, 0) != 0;
    addData(api, q.asCall());
    if (scoreEach) check.scoreAfter = summaryScore(getResult(api));
    result.checks.push_back(std::move(check));
  }
  result.summary = getResult(api);
  return result;
}

}  // namespace norvel::host
