#include "host/ScoringRun.h"

namespace norvel::host {

RunResult scoreLog(const StatsEntryPoints& api, const OwnStation& own, std::vector<HostQso>& qsos, bool reportMode) {
  COleDateTime start = own.start, end = own.end;
  ResetCall reset;
  reset.reportMode = reportMode ? 1 : 0;
  reset.ownCall = own.call.c_str();
  reset.start = &start;
  reset.end = &end;
  reset.ownCountry = own.country.c_str();
  reset.ownContinent = own.continent.c_str();
  resetStats(api, reset);

  RunResult result;
  result.checks.reserve(qsos.size());
  for (HostQso& q : qsos) {
    QsoCheck check{q.record, q.call, q.band, q.country, q.rcvdExchange, kOrdinaryQso, false};
    // The host asks while the QSO is being logged, so the answer sees only the QSOs before it.
    check.callStatus = checkCall(api, {q.call.c_str(), q.country.c_str(), q.band.c_str(), q.band.c_str()});
    check.exchangeValid = api.IsValidExchg0(q.rcvdExchange.c_str(), "", "", "", 0, 0, 0) != 0;
    addData(api, q.asCall());
    result.checks.push_back(std::move(check));
  }
  result.summary = getResult(api);
  return result;
}

}  // namespace norvel::host
