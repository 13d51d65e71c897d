#include "host/play/ScoringRun.h"

#include "host/log/UtcTime.h"
#include "loader/HostCalls.h"

namespace norvel::host {

void resetPlugin(const StatsEntryPoints& api, const OwnStation& own, bool reportMode) {
  COleDateTime start = own.start, end = own.end;
  ResetCall reset;
  reset.reportMode = reportMode ? 1 : 0;
  reset.ownCall = own.call.c_str();
  reset.start = &start;
  reset.end = &end;
  reset.ownCountry = own.country.c_str();
  reset.ownContinent = own.continent.c_str();
  resetStats(api, reset);
}

void playQsos(const StatsEntryPoints& api, const QsoList& qsos, std::span<const std::uint32_t> positions,
              const PlayOptions& options, Played& played) {
  const bool scores = options.scoreAfter && !options.reportMode;
  COleDateTime time;
  for (const std::uint32_t at : positions) {
    if (options.stopped && options.stopped()) {
      played.stopped = true;
      return;
    }
    const QsoCall q = qsos.call(at, time);
    const std::size_t place = played.answers.size();
    if (options.ask) {
      // The host asks while the QSO is being logged, so the answer sees only the QSOs before it.
      const int status = checkCall(api, {q.call, q.country, q.band, q.band});
      const bool valid = !options.askExchange || api.IsValidExchg0(q.rcvdExchange, "", "", "", 0, 0, 0) != 0;
      played.answers.push_back(answer::of(status, valid));
    } else {
      played.asked = false;
      played.answers.push_back(0);
    }
    addData(api, q);
    if (scores && options.scoreAfter(place, qsos, positions)) {
      if (const auto score = summaryScore(getResult(api))) played.scores.push_back({place, *score});
    }
  }
}

Played playList(const StatsEntryPoints& api, const OwnStation& own, const QsoList& qsos,
                const std::vector<std::uint32_t>& order, const PlayOptions& options) {
  Played played;
  played.answers.reserve(order.size());
  resetPlugin(api, own, options.reportMode);
  if (options.afterReset) options.afterReset();
  playQsos(api, qsos, order, options, played);
  if (!played.stopped) played.summary = getResult(api);
  return played;
}

bool hourEndsAfter(std::size_t place, const QsoList& qsos, std::span<const std::uint32_t> order) {
  const auto hour = [&](std::size_t at) { return hourOf(utcSecondsFromDayCount(qsos.time(order[at]).dayCount)); };
  return place + 1 >= order.size() || hour(place) != hour(place + 1);
}

Counted countedQsos(const QsoList& qsos, const std::vector<std::uint32_t>& order, const ContestPeriod& period) {
  Counted counted;
  counted.order.reserve(order.size());
  for (const std::uint32_t at : order) {
    const Qso q = qsos.at(at);
    const std::vector<Outside> outside = outsideContest(q, period);
    if (outside.empty()) {
      counted.order.push_back(at);
      continue;
    }
    std::string why;
    for (const Outside& o : outside) why += (why.empty() ? "" : "; ") + o.why;
    counted.notScored.emplace_back(q.record, q.offset, "not-scored", qsoWords(q) + "not scored: " + why);
  }
  return counted;
}

std::string notScoredNote(const Findings& findings) {
  const std::size_t n = countKind(findings, "not-scored");
  if (n == 0) return {};
  return "norvel-host: " + std::to_string(n) + (n == 1 ? " QSO" : " QSOs") +
         " outside the contest not scored, see --check\n";
}

RunResult describe(const QsoList& qsos, const std::vector<std::uint32_t>& order, Played&& played, bool withQsos,
                   std::optional<std::size_t> distinctCallBands) {
  RunResult result;
  result.scores = std::move(played.scores);
  result.summary = std::move(played.summary);
  if (!played.asked) {
    result.mustCount = distinctCallBands ? *distinctCallBands
                                         : qsos.distinctCallBands(std::span(order).first(played.answers.size()));
  } else {
    // The call check asked before each add says which QSOs the plug-in held already: each
    // of the others it must have stored, unless it has no call to store it by.
    for (std::size_t i = 0; i < played.answers.size() && i < order.size(); ++i) {
      if (answer::callStatus(played.answers[i]) != kDuplicate && qsos.hasCall(order[i])) ++result.mustCount;
    }
  }
  if (withQsos) result.played = PlayedList(qsos, order, std::move(played.answers));
  return result;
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
