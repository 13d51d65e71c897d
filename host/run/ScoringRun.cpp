#include "host/run/ScoringRun.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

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

namespace {

// The run as the host plays it, whatever holds the QSOs: qsoAt(i) gives the i-th QSO to
// play and answered(i, answer) takes what the plug-in said of it.
template <class QsoAt, class Answered>
std::string play(const StatsEntryPoints& api, const OwnStation& own, std::size_t count, const PlayOptions& options,
                 QsoAt qsoAt, Answered answered) {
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
  for (std::size_t i = 0; i < count; ++i) answered(i, playQso(api, qsoAt(i), scoreEach));
  return getResult(api);
}

template <class Qso>
QsoCheck described(const Qso& q, std::size_t record, std::size_t offset, COleDateTime time,
                   const PlugInAnswer& answer) {
  QsoCheck check;
  check.record = record;
  check.offset = offset;
  check.time = time;
  check.call = q.call;
  check.band = q.band;
  check.country = q.country;
  check.rcvdExchange = q.rcvdExchange;
  check.mode = q.mode;
  check.frequencyHz = q.frequencyHz;
  check.callStatus = answer.callStatus;
  check.exchangeValid = answer.exchangeValid;
  check.scoreAfter = answer.scoreAfter;
  return check;
}

}  // namespace

PlugInAnswer playQso(const StatsEntryPoints& api, const QsoCall& q, bool scoreAfter) {
  PlugInAnswer answer;
  // The host asks while the QSO is being logged, so the answer sees only the QSOs before it.
  answer.callStatus = checkCall(api, {q.call, q.country, q.band, q.band});
  answer.exchangeValid = api.IsValidExchg0(q.rcvdExchange, "", "", "", 0, 0, 0) != 0;
  addData(api, q);
  if (scoreAfter) answer.scoreAfter = summaryScore(getResult(api));
  return answer;
}

QsoCheck checkOf(const HostQso& q, const PlugInAnswer& answer) { return described(q, q.record, q.offset, q.time, answer); }

RunResult scoreLog(const StatsEntryPoints& api, const OwnStation& own, std::vector<HostQso>& qsos,
                   const PlayOptions& options) {
  RunResult result;
  result.checks.reserve(qsos.size());
  result.summary = play(
      api, own, qsos.size(), options, [&qsos](std::size_t i) { return qsos[i].asCall(); },
      [&](std::size_t i, const PlugInAnswer& answer) {
        result.checks.push_back(checkOf(qsos[i], answer));
      });
  std::unordered_set<std::string> distinct;
  for (const HostQso& q : qsos) {
    const std::string call = q.call.c_str(), band = q.band.c_str();  // as far as the plug-in reads them
    if (!call.empty()) distinct.insert(call + '\0' + band);
  }
  result.mustCount = distinct.size();
  return result;
}

PlayedList playList(const StatsEntryPoints& api, const OwnStation& own, const QsoList& qsos,
                    const std::vector<std::uint32_t>& order, const PlayOptions& options) {
  PlayedList played;
  played.answers.reserve(order.size());
  COleDateTime time;
  played.summary = play(
      api, own, order.size(), options, [&](std::size_t i) { return qsos.call(order[i], time); },
      [&](std::size_t, const PlugInAnswer& answer) { played.answers.push_back(answer); });
  return played;
}

RunResult describe(const QsoList& qsos, const std::vector<std::uint32_t>& order, PlayedList&& played) {
  RunResult result;
  result.checks.reserve(order.size());
  struct Texts {
    std::string_view call, band, country, rcvdExchange, mode;
    unsigned frequencyHz;
  };
  COleDateTime time;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t at = order[i];
    const QsoCall q = qsos.call(at, time);
    const Texts texts{qsos.text(at, QsoList::kCall), qsos.text(at, QsoList::kBand), qsos.text(at, QsoList::kCountry),
                      qsos.text(at, QsoList::kRcvdExchange), qsos.text(at, QsoList::kMode), q.frequencyHz};
    result.checks.push_back(described(texts, qsos.record(at), qsos.offset(at), time, played.answers[i]));
  }
  played.answers = {};
  result.summary = std::move(played.summary);
  result.mustCount = qsos.distinctCallBands();
  return result;
}

std::optional<long long> summaryTotal(const std::string& summary) {
  const std::size_t at = summary.find("\nTotal\t");
  long long total = 0;
  if (at == std::string::npos || std::sscanf(summary.c_str() + at, "\nTotal\t %lld", &total) != 1) return std::nullopt;
  return total;
}

std::optional<std::string> lossNote(const RunResult& run) {
  const auto total = summaryTotal(run.summary);
  const long long must = static_cast<long long>(run.mustCount);
  if (total == must || (!total && must == 0)) return std::nullopt;
  if (!total) {
    return "the plug-in's summary has no total: all " + std::to_string(must) +
           " QSOs lost, the plug-in could not store them";
  }
  if (*total < must) {
    return std::to_string(must - *total) + " QSOs lost: the plug-in could not store them (its summary counts " +
           std::to_string(*total) + " of " + std::to_string(must) + ")";
  }
  return "the plug-in's summary counts " + std::to_string(*total) + " QSOs where the log has " + std::to_string(must);
}

}  // namespace norvel::host
