/*
 * Walks the played QSOs from the newest back, so recent comes out newest first. What a QSO was
 * worth is the difference of two scores looked up by place, known only when both were asked for;
 * scoreForRecent picks the places that make this so.
 */
#include "host/live/PageFigures.h"

#include <algorithm>
#include <optional>

namespace norvel::host::follow {
namespace {

// The score asked after place, if it was.
std::optional<long long> scoreAfter(const Played& played, std::size_t place) {
  // The binary search relies on played.scores being in ascending order of place.
  const auto at = std::lower_bound(played.scores.begin(), played.scores.end(), place,
                                   [](const ScoreAfter& s, std::size_t p) { return s.place < p; });
  if (at == played.scores.end() || at->place != place) return std::nullopt;
  return at->score;
}

}  // namespace

// With 100 places this holds from 89 on: the last ten, 90 to 99, and the one before them.
bool scoreForRecent(std::size_t place, std::size_t places) { return place + kRecentQsos + 1 >= places; }

serve::PlayedFigures playedFigures(const QsoList& qsos, std::span<const std::uint32_t> order, const Played& played,
                                   const LiveRates& rates, const MissingBands& missing) {
  serve::PlayedFigures figures;
  figures.rates = rates.report();
  const std::size_t places = std::min(order.size(), played.answers.size());
  for (std::size_t place = places; place-- > 0 && figures.recent.size() < kRecentQsos;) {
    const Qso q = playedQso(qsos, order[place], played.answers[place]);
    const std::optional<long long> after = scoreAfter(played, place);
    // The first QSO has no place before it, so its gain counts from a score of 0.
    const std::optional<long long> before = place == 0 ? std::optional<long long>(0) : scoreAfter(played, place - 1);
    figures.recent.push_back({utcSecondsFromDayCount(q.time.dayCount), std::string(q.call), std::string(q.band),
                              std::string(q.country), q.callStatus, q.exchangeValid,
                              after && before ? std::optional(*after - *before) : std::nullopt});
    // Only the newest QSO, the first one pushed, decides whose missing bands are given.
    if (figures.recent.size() == 1 && !q.country.empty()) {
      if (auto bands = missing.missingOn(q.country)) figures.needed = serve::StillToWork{std::string(q.country), std::move(*bands)};
    }
  }
  return figures;
}

}  // namespace norvel::host::follow
