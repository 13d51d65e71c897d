/*
 * Keeps the non-duplicate QSOs sorted by time, each with the score after it, and adjusts the best
 * hour, the break time and the final score as each one is added. That leaves report() with binary
 * searches and simple arithmetic instead of a pass over the log. rebuild() starts from nothing and
 * feeds a whole played list through the same add(), so both ways give figures by one rule.
 * Separately, MissingBands records where each country's multiplier was worked and derives the
 * bands still lacking.
 */
#include "host/live/LiveRates.h"

#include <algorithm>
#include <cmath>

namespace norvel::host::follow {
namespace {

constexpr UtcSeconds kHour = 3600;
// As computeRates: a log spanning more than a week has rows only for its hours with QSOs.
constexpr UtcSeconds kMostEmptyHours = 7 * 24;

}  // namespace

void LiveRates::rebuild(const PlayedList& played, std::span<const ScoreAfter> scores) {
  timed_.clear();
  best60_ = 0;
  offSeconds_ = 0;
  finalScore_ = 0;
  std::vector<long long> after(played.size());
  long long score = 0;
  // Walked from the back, so that each QSO takes the nearest score asked at or after its place;
  // scores must be in rising order of place. With five QSOs and scores asked at places 1 and 3,
  // places 0 and 1 take the first, 2 and 3 the second, and 4 takes 0.
  auto asked = scores.rbegin();
  for (std::size_t i = played.size(); i-- > 0;) {
    for (; asked != scores.rend() && asked->place >= i; ++asked)
      if (asked->place == i) score = asked->score;
    after[i] = score;
  }
  for (std::size_t i = 0; i < played.size(); ++i) add(played[i], after[i]);
}

void LiveRates::add(const Qso& q, long long scoreAfter) {
  if (q.callStatus == kDuplicate) return;
  // The latest played counts here, not the latest by time: a QSO logged late still sets the final
  // score.
  finalScore_ = scoreAfter;
  const UtcSeconds t = utcSecondsFromDayCount(q.time.dayCount);
  const auto at = std::upper_bound(timed_.begin(), timed_.end(), t,
                                   [](UtcSeconds time, const Timed& e) { return time < e.time; });
  // Taken as an index before the insert, which may invalidate the iterator.
  const std::size_t p = static_cast<std::size_t>(at - timed_.begin());
  timed_.insert(at, {t, scoreAfter});

  // The breaks: the gap the QSO falls into is two gaps now.
  const UtcSeconds breakLength = static_cast<UtcSeconds>(std::max(options_.breakMinutes, 1)) * 60;
  const auto gap = [&](std::size_t a, std::size_t b) {
    const UtcSeconds length = timed_[b].time - timed_[a].time;
    return length >= breakLength ? length : 0;
  };
  const bool before = p > 0, after = p + 1 < timed_.size();
  // Takes back the old gap between the two neighbours. With a break length of 30 minutes and QSOs
  // at 10:00 and 11:00, one added at 10:20 removes 60 minutes and adds 0 and 40.
  if (before && after) offSeconds_ -= (timed_[p + 1].time - timed_[p - 1].time >= breakLength)
                                          ? timed_[p + 1].time - timed_[p - 1].time : 0;
  if (before) offSeconds_ += gap(p - 1, p);
  if (after) offSeconds_ += gap(p, p + 1);

  // The best hour: only windows holding the new QSO grew. For the latest QSO that is the
  // hour up to it; for one logged late, each window starting in the hour before it.
  if (!after) {
    best60_ = std::max(best60_, between(t - kHour + 1, t));
  } else {
    // Starts at the new QSO itself and walks back while a window of 3600 whole seconds still
    // reaches it; a QSO exactly an hour earlier is out.
    for (std::size_t b = p + 1; b-- > 0 && timed_[b].time > t - kHour;) {
      if (b > 0 && timed_[b - 1].time == timed_[b].time) continue;  // the first of a time counts most
      best60_ = std::max(best60_, between(timed_[b].time, timed_[b].time + kHour - 1));
    }
  }
}

// Both ends count. From the first QSO's time on, the result is also the index just past the last
// QSO up to that end, which projection() relies on.
int LiveRates::between(UtcSeconds from, UtcSeconds to) const {
  const auto lower = std::lower_bound(timed_.begin(), timed_.end(), from,
                                      [](const Timed& e, UtcSeconds time) { return e.time < time; });
  const auto upper = std::upper_bound(lower, timed_.end(), to,
                                      [](UtcSeconds time, const Timed& e) { return time < e.time; });
  return static_cast<int>(upper - lower);
}

// Needs at least one QSO and report.now already set; report() sees to both.
rates::Projection LiveRates::projection(const rates::RateReport& report) const {
  // The score's rate from the end of the latest clock hour that ended an hour or more
  // before now, else from the first hour's start.
  const UtcSeconds firstHour = hourOf(timed_.front().time), lastHour = hourOf(timed_.back().time);
  // At 14:30 this is 12:00, the hour that ended at 13:00; at 14:00 sharp it is 12:00 as well.
  const UtcSeconds latestStart = hourOf(report.now - 2 * kHour);
  std::optional<UtcSeconds> row;
  if ((lastHour - firstHour) / kHour <= kMostEmptyHours) {
    if (std::min(lastHour, latestStart) >= firstHour) row = std::min(lastHour, latestStart);
  } else if (const int count = between(timed_.front().time, latestStart + kHour - 1); count > 0) {
    row = hourOf(timed_[static_cast<std::size_t>(count) - 1].time);
  }
  UtcSeconds from = firstHour;
  long long scoreThen = 0;
  if (row) {
    from = *row + kHour;
    // The row is never before the first QSO's hour, so at least one QSO is counted and the index
    // cannot fall below zero.
    scoreThen = timed_[static_cast<std::size_t>(between(timed_.front().time, from - 1)) - 1].score;
  }
  return rates::projection(options_, timed_.front().time, from, scoreThen, finalScore_, report.now);
}

rates::RateReport LiveRates::report() const {
  rates::RateReport r;
  r.breakMinutes = options_.breakMinutes;
  r.qsos = static_cast<int>(timed_.size());
  if (timed_.empty()) return r;
  r.finalScore = finalScore_;
  r.first = timed_.front().time;
  r.last = timed_.back().time;
  r.now = options_.now.value_or(*r.last);
  r.best60 = {best60_, 0, static_cast<double>(best60_)};
  r.lastHourQsos = between(r.now - kHour + 1, r.now);
  const UtcSeconds hourStart = hourOf(r.now);
  r.thisHour = {hourStart, between(hourStart, r.now), 0};
  // The divisor is at least a minute, or the first seconds of an hour would give absurd rates.
  // Five QSOs by 14:15:00 make 20 an hour.
  r.thisHour.perHour = static_cast<double>(r.thisHour.qsos) * static_cast<double>(kHour) /
                       static_cast<double>(std::max<UtcSeconds>(r.now - hourStart, 60));
  r.last10Minutes = {r.now - 10 * 60, between(r.now - 10 * 60 + 1, r.now), 0};
  r.last10Minutes.perHour = r.last10Minutes.qsos * 6.0;
  const auto recent = [&](std::size_t wanted) -> std::optional<rates::RecentRate> {
    const std::size_t count = std::min(wanted, timed_.size());
    if (count < 2) return std::nullopt;
    const UtcSeconds span = std::max<UtcSeconds>(timed_.back().time - timed_[timed_.size() - count].time, 60);
    // The rate counts intervals, not QSOs: 10 QSOs over 18 minutes are 9 intervals, 30 an hour. A
    // shorter log uses what it has, from two QSOs up.
    return rates::RecentRate{static_cast<int>(count),
                             static_cast<double>(count - 1) * static_cast<double>(kHour) / static_cast<double>(span)};
  };
  r.last10 = recent(10);
  r.last100 = recent(100);
  r.offSeconds = offSeconds_;
  r.operatingSeconds = *r.last - *r.first - offSeconds_;
  r.projection = projection(r);
  return r;
}

void MissingBands::add(const Qso& q) {
  // A band worked without a new multiplier stays missing.
  if (q.callStatus != kNewMultiplier) return;
  worked_[std::string(q.country)].insert(rates::bandColumn(q.band));
}

std::optional<std::vector<std::string>> MissingBands::missingOn(std::string_view country) const {
  const auto row = worked_.find(country);
  // No entry and an empty list differ: line() prints nothing for the first and "worked on every
  // contest band" for the second.
  if (row == worked_.end()) return std::nullopt;
  std::vector<std::string> bands;
  for (std::string_view band : kContestBands)
    if (!row->second.contains(std::string(band))) bands.emplace_back(band);
  return bands;
}

std::string MissingBands::line(std::string_view country) const {
  const auto bands = missingOn(country);
  if (!bands) return "";
  if (bands->empty()) return std::string(country) + " worked on every contest band";
  std::string line = "still to work for " + std::string(country) + ":";
  for (const std::string& band : *bands) line += " " + band;
  return line;
}

}  // namespace norvel::host::follow
