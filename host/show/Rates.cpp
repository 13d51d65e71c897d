// Rate figures from the played QSOs; the text forms are in RateText.cpp.
#include "host/show/Rates.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text/Text.h"

namespace norvel::host::rates {

namespace {

constexpr UtcSeconds kHour = 3600;
// Longer spans than this (a log of months) would make a table of empty hours.
constexpr UtcSeconds kMostEmptyHours = 7 * 24;

// The wavelength in millimetres, for the columns' order; unknown text sorts last.
double wavelengthMillimetres(std::string_view band) {
  std::size_t digits = 0;
  while (digits < band.size() && (std::isdigit(static_cast<unsigned char>(band[digits])) || band[digits] == '.'))
    ++digits;
  if (digits == 0) return -1;
  const double number = std::atof(std::string(band.substr(0, digits)).c_str());
  const std::string unit = asciiLower(band.substr(digits));
  if (unit == "cm") return number * 10;
  if (unit == "mm") return number;
  return number * 1000;
}

BestWindow bestWindow(const std::vector<UtcSeconds>& sorted, UtcSeconds length) {
  BestWindow best;
  std::size_t end = 0;
  for (std::size_t begin = 0; begin < sorted.size(); ++begin) {
    end = std::max(end, begin);
    while (end < sorted.size() && sorted[end] < sorted[begin] + length) ++end;
    const int count = static_cast<int>(end - begin);
    if (count > best.qsos) best = {count, sorted[begin], 0};
  }
  best.perHour = static_cast<double>(best.qsos) * static_cast<double>(kHour) / static_cast<double>(length);
  return best;
}

std::optional<RecentRate> recentRate(const std::vector<UtcSeconds>& sorted, std::size_t wanted) {
  const std::size_t count = std::min(wanted, sorted.size());
  if (count < 2) return std::nullopt;
  // Logs with minutes only put two QSOs in one minute at no time apart: a minute at least.
  const UtcSeconds span = std::max<UtcSeconds>(sorted.back() - sorted[sorted.size() - count], 60);
  return RecentRate{static_cast<int>(count),
                    static_cast<double>(count - 1) * static_cast<double>(kHour) / static_cast<double>(span)};
}

}  // namespace

Projection projection(const RateOptions& options, UtcSeconds firstQso, UtcSeconds rateFrom, long long scoreThen,
                      long long finalScore, UtcSeconds now) {
  Projection p;
  p.start = options.start.value_or(firstQso);
  p.end = options.end.value_or(p.start + 24 * kHour);
  p.rateFrom = rateFrom;
  p.scorePerHour = static_cast<double>(finalScore - scoreThen) * static_cast<double>(kHour) /
                   static_cast<double>(std::max<UtcSeconds>(now - rateFrom, 60));
  const UtcSeconds left = std::max<UtcSeconds>(p.end - now, 0);
  p.score = finalScore + std::llround(p.scorePerHour * static_cast<double>(left) / static_cast<double>(kHour));
  return p;
}

std::string bandColumn(std::string_view band) {
  std::string column = asciiLower(band);
  if (column.size() > 1 && column.back() == 'm' && std::isdigit(static_cast<unsigned char>(column[column.size() - 2])))
    column.pop_back();
  return column;
}

std::vector<std::string> bandColumns(std::span<const std::string_view> logged) {
  std::vector<std::string> bands(std::begin(kContestBands), std::end(kContestBands));
  for (std::string_view band : logged) {
    const std::string column = bandColumn(band);
    if (std::find(bands.begin(), bands.end(), column) == bands.end()) bands.push_back(column);
  }
  std::stable_sort(bands.begin(), bands.end(), [](const std::string& a, const std::string& b) {
    return wavelengthMillimetres(a) > wavelengthMillimetres(b);
  });
  return bands;
}

namespace {

struct Counted {
  UtcSeconds time = 0;
  std::size_t column = 0;
  long long score = 0;
};

// The score over the last hour or so, to now: from the end of the latest clock hour that
// ended an hour or more before now (or the first hour's start, with nothing scored).
Projection projected(const RateReport& report, const RateOptions& options) {
  UtcSeconds from = report.hours.front().start;
  long long scoreThen = 0;
  for (const HourRow& row : report.hours) {
    if (row.start + kHour > report.now - kHour) break;
    from = row.start + kHour;
    scoreThen = row.scoreAtEnd;
  }
  return projection(options, *report.first, from, scoreThen, report.finalScore, report.now);
}

// Each QSO that counts, with the score asked at or after it and its column of bands, the
// table's columns going to bands.
std::vector<Counted> countedQsos(const PlayedList& played, std::span<const ScoreAfter> scores,
                                 std::vector<std::string>& bands) {
  std::vector<Counted> counted;
  counted.reserve(played.size());
  std::vector<std::string_view> columnOf;  // distinct band texts as logged, by first sight
  // Each QSO's score, from the last asked back: the one asked at or after it.
  long long score = 0;
  auto asked = scores.rbegin();
  std::vector<long long> after(played.size());
  for (std::size_t i = played.size(); i-- > 0;) {
    for (; asked != scores.rend() && asked->place >= i; ++asked)
      if (asked->place == i) score = asked->score;
    after[i] = score;
  }
  std::string_view lastBand;
  std::size_t lastColumn = 0;
  for (std::size_t i = 0; i < played.size(); ++i) {
    if (played.callStatus(i) == kDuplicate) continue;
    const std::string_view band = played.band(i);
    if (columnOf.empty() || band != lastBand) {
      const auto known = std::find(columnOf.begin(), columnOf.end(), band);
      lastColumn = static_cast<std::size_t>(known - columnOf.begin());
      if (known == columnOf.end()) columnOf.push_back(band);
      lastBand = band;
    }
    counted.push_back({utcSecondsFromDayCount(played.time(i).dayCount), lastColumn, after[i]});
  }
  bands = bandColumns(columnOf);
  std::vector<std::size_t> columnIndex;
  for (std::string_view band : columnOf)
    columnIndex.push_back(
        static_cast<std::size_t>(std::find(bands.begin(), bands.end(), bandColumn(band)) - bands.begin()));
  for (Counted& c : counted) c.column = columnIndex[c.column];
  return counted;
}

// The clock hours' rows of QSOs in time order.
void addHours(RateReport& report, const std::vector<Counted>& counted) {
  const UtcSeconds firstHour = hourOf(counted.front().time), lastHour = hourOf(counted.back().time);
  const bool everyHour = (lastHour - firstHour) / kHour <= kMostEmptyHours;
  const auto newRow = [&](UtcSeconds hour) {
    HourRow row;
    row.start = hour;
    row.perBand.assign(report.bands.size(), 0);
    row.scoreAtEnd = report.hours.empty() ? 0 : report.hours.back().scoreAtEnd;
    report.hours.push_back(std::move(row));
  };
  for (const Counted& c : counted) {
    const UtcSeconds hour = hourOf(c.time);
    while (report.hours.empty() || report.hours.back().start < hour)
      newRow(everyHour && !report.hours.empty() ? report.hours.back().start + kHour : hour);
    HourRow& row = report.hours.back();
    ++row.perBand[c.column];
    ++report.bandTotals[c.column];
    ++row.qsos;
    row.scoreAtEnd = c.score;
  }
}

// The best stretches and the rates up to now, of the QSOs' sorted times.
void addRecentRates(RateReport& report, const std::vector<UtcSeconds>& times) {
  report.best60 = bestWindow(times, 60 * 60);
  report.best10 = bestWindow(times, 10 * 60);
  const auto since = [&](UtcSeconds from) {
    return static_cast<int>(std::count_if(times.begin(), times.end(),
                                          [&](UtcSeconds t) { return t >= from && t <= report.now; }));
  };
  report.lastHourQsos = since(report.now - kHour + 1);
  const UtcSeconds hourStart = hourOf(report.now);
  report.thisHour = {hourStart, since(hourStart), 0};
  report.thisHour.perHour = static_cast<double>(report.thisHour.qsos) * static_cast<double>(kHour) /
                            static_cast<double>(std::max<UtcSeconds>(report.now - hourStart, 60));
  report.last10Minutes = {report.now - 10 * 60, since(report.now - 10 * 60 + 1), 0};
  report.last10Minutes.perHour = report.last10Minutes.qsos * 6.0;
  report.last10 = recentRate(times, 10);
  report.last100 = recentRate(times, 100);
}

// The breaks between the QSOs' sorted times, and the time on the air without them.
void addBreaks(RateReport& report, const std::vector<UtcSeconds>& times, int breakMinutes) {
  report.operatingSeconds = times.back() - times.front();
  // A break of no minutes would make every pair of QSOs a break.
  const UtcSeconds breakLength = static_cast<UtcSeconds>(std::max(breakMinutes, 1)) * 60;
  for (std::size_t i = 1; i < times.size(); ++i)
    if (times[i] - times[i - 1] >= breakLength) {
      report.breaks.push_back({times[i - 1], times[i]});
      report.offSeconds += times[i] - times[i - 1];
    }
  report.operatingSeconds -= report.offSeconds;
}

}  // namespace

RateReport computeRates(const PlayedList& played, std::span<const ScoreAfter> scores, const RateOptions& options) {
  RateReport report;
  report.breakMinutes = options.breakMinutes;
  std::vector<Counted> counted = countedQsos(played, scores, report.bands);
  report.bandTotals.assign(report.bands.size(), 0);
  report.qsos = static_cast<int>(counted.size());
  if (counted.empty()) return report;
  report.finalScore = counted.back().score;

  std::stable_sort(counted.begin(), counted.end(), [](const Counted& a, const Counted& b) { return a.time < b.time; });
  std::vector<UtcSeconds> times;
  times.reserve(counted.size());
  for (const Counted& c : counted) times.push_back(c.time);
  report.first = times.front();
  report.last = times.back();
  addHours(report, counted);
  report.now = options.now.value_or(times.back());
  addRecentRates(report, times);
  addBreaks(report, times, options.breakMinutes);
  report.projection = projected(report, options);
  return report;
}

}  // namespace norvel::host::rates
