/*
 * Plays QSOs through the plug-in's entry points and works out what its summary ought to count.
 * playList resets the plug-in, lets playQsos add the QSOs one by one and then asks for the
 * summary. What comes back is a Played, whose answer bytes share their index with the order
 * played. describe turns that into a RunResult without calling the plug-in, and lossNote holds the
 * result against the summary's total. The order is a list of positions in the QsoList, so the list
 * has to stay unchanged from the play to the last use of the result.
 */
#include "host/play/ScoringRun.h"

#include <algorithm>

#include "host/log/FindingCap.h"
#include "host/log/UtcTime.h"
#include "loader/HostCalls.h"
#include "text/Quantity.h"

namespace norvel::host {

void resetPlugin(const StatsEntryPoints& api, const OwnStation& own, bool reportMode) {
  // The reset carries pointers to these two locals and into own's strings, so all of them must
  // live until resetStats returns.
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
    // The place is the index of the answer about to be appended. It is also the index in positions
    // when played starts without answers, as playList starts it.
    const std::size_t place = played.answers.size();
    int status = kDuplicate;  // nothing asked: no answer to keep
    bool valid = false;
    if (options.ask) {
      // The host asks while the QSO is being logged, so the answer sees only the QSOs before it.
      status = checkCall(api, {q.call, q.country, q.band, q.band});
      // Without askExchange the left side is already true, so the plug-in's exchange check is not
      // called.
      valid = !options.askExchange || api.IsValidExchg0(q.rcvdExchange, "", "", "", 0, 0, 0) != 0;
    } else {
      played.asked = false;
    }
    const bool stored = addData(api, q) != 0;
    // Appended only after the add, since the byte also holds whether the QSO was stored. A stopped
    // run therefore has one answer for each QSO added.
    played.answers.push_back(answer::of(status, valid, stored));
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

// The test for the last place comes first and keeps place + 1 inside order. With QSOs at 12:10,
// 12:59 and 13:02 the answer is false after place 0 and true after places 1 and 2.
bool hourEndsAfter(std::size_t place, const QsoList& qsos, std::span<const std::uint32_t> order) {
  const auto hour = [&](std::size_t at) { return hourOf(utcSecondsFromDayCount(qsos.time(order[at]).dayCount)); };
  return place + 1 >= order.size() || hour(place) != hour(place + 1);
}

Counted countedQsos(const QsoList& qsos, const std::vector<std::uint32_t>& order, const ContestPeriod& period) {
  Counted counted;
  counted.order.reserve(order.size());
  // A log of two days has a day's QSOs outside the period: their words are made for as
  // many as are listed, the rest only counted.
  FindingCap cap(counted.notScored);
  for (const std::uint32_t at : order) {
    const Qso q = qsos.at(at);
    if (contestCounts(q, period)) {
      counted.order.push_back(at);
    } else if (cap.full("not-scored")) {
      cap.countOne("not-scored");
    } else {
      std::string why;
      for (const Outside& o : outsideContest(q, period)) why += (why.empty() ? "" : "; ") + o.why;
      cap.add({q.record, q.offset, "not-scored", qsoWords(q) + "not scored: " + why});
    }
  }
  return counted;
}

std::string notScoredNote(const Findings& findings) {
  const std::size_t n = countKind(findings, "not-scored");
  if (n == 0) return {};
  return "norvel-host: " + quantity(static_cast<long long>(n), "QSO") + " outside the contest not scored, see --check\n";
}

std::uint8_t recordPlayed(CallBandRecord& kept, const QsoList& qsos, std::uint32_t at, std::uint8_t said) {
  // A QSO that was not stored must not enter the record, or a later one of the same pair would
  // pass for a duplicate.
  if (!answer::stored(said) || kept.enter(qsos, at)) return said;
  // The plug-in answers a call without a country before it looks for a duplicate.
  const bool noCountry = qsos.text(at, QsoList::kCountry).data()[0] == '\0';
  if (!qsos.hasCall(at) || !noCountry) return said;
  // Only the status changes: the exchange bit is carried over, and the stored bit is set because
  // refused QSOs returned above.
  return answer::of(kDuplicate, answer::exchangeValid(said));
}

namespace {

// The (call, band) pairs of the QSOs played that the plug-in kept none of: each of their
// adds was answered 0.
std::size_t lostCallBands(const QsoList& qsos, std::span<const std::uint32_t> order,
                          std::span<const std::uint8_t> answers) {
  if (std::all_of(answers.begin(), answers.end(), answer::stored)) return 0;
  CallBandRecord kept, lost;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (answer::stored(answers[i])) kept.enter(qsos, order[i]);
  }
  // A second pass, because a pair refused at first may be stored later and is then not lost. A
  // pair refused twice and never stored counts once.
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (!answer::stored(answers[i]) && !kept.holds(qsos, order[i])) lost.enter(qsos, order[i]);
  }
  return lost.size();
}

}  // namespace

RunResult describe(const QsoList& qsos, const std::vector<std::uint32_t>& order, Played&& played, bool withQsos,
                   std::optional<std::size_t> distinctCallBands) {
  RunResult result;
  result.scores = std::move(played.scores);
  result.summary = std::move(played.summary);
  // A stopped run has fewer answers than order has positions; the QSOs never played must not be
  // counted.
  const auto playedOrder = std::span(order).first(std::min(order.size(), played.answers.size()));
  result.lost = lostCallBands(qsos, playedOrder, played.answers);
  if (played.asked) {
    CallBandRecord kept;
    kept.reserve(playedOrder.size());
    for (std::size_t i = 0; i < playedOrder.size(); ++i) {
      // This has to go in the order played, since each answer depends on the QSOs recorded before
      // it.
      played.answers[i] = recordPlayed(kept, qsos, playedOrder[i], played.answers[i]);
    }
    result.mustCount = kept.size();
  } else {
    // The distinct pairs include the lost ones: 100 pairs with 2 lost leave 98 to count. A count
    // handed in must cover the same QSOs as were played.
    result.mustCount = (distinctCallBands ? *distinctCallBands : qsos.distinctCallBands(playedOrder)) - result.lost;
  }
  // The list keeps a pointer to qsos, which must outlive the result; the order is copied. The
  // answers are moved away here, so the counts above come first.
  if (withQsos) result.played = PlayedList(qsos, order, std::move(played.answers));
  return result;
}

std::optional<std::string> lossNote(const RunResult& run) {
  const auto total = summaryTotal(run.summary);
  const auto must = static_cast<long long>(run.mustCount), lost = static_cast<long long>(run.lost);
  // A missing total is fine only when there was nothing to count and nothing was lost.
  if (lost == 0 && (total == must || (!total && must == 0))) return std::nullopt;
  if (!total) {
    return "the plug-in's summary has no total: all " + quantity(must + lost, "QSO") +
           " lost, the plug-in could not store them";
  }
  if (lost > 0 || *total < must) {
    // What the plug-in refused to store, or else what it took and does not count.
    const long long missing = lost > 0 ? lost : must - *total;
    // With 98 to count, 2 lost and a total of 98, this tells of 2 lost and 98 of 100. With none
    // refused, 100 to count and a total of 97, it tells of 3 lost and 97 of 100.
    return quantity(missing, "QSO") + " lost: the plug-in could not store them (its summary counts " +
           std::to_string(*total) + " of " + std::to_string(lost > 0 ? must + lost : must) + ")";
  }
  // Reached only when nothing was refused and the total is higher than the count expected.
  return "the plug-in's summary counts " + quantity(*total, "QSO") + " where the log has " + std::to_string(must);
}

}  // namespace norvel::host
