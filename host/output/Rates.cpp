// Rate figures from the played QSOs; the text forms are in RateText.cpp.
#include "host/output/Rates.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "text/Text.h"

namespace norvel::host::rates {

namespace {

constexpr UtcSeconds kHour = 3600;
// The host's day count starts at 1899-12-30, 25569 days before 1970-01-01.
constexpr double kUnixEpochDayCount = 25569.0;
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

UtcSeconds hourOf(UtcSeconds t) { return t >= 0 ? t / kHour * kHour : (t - kHour + 1) / kHour * kHour; }

UtcSeconds utcSecondsFromDayCount(double dayCount) {
  return static_cast<UtcSeconds>(std::llround((dayCount - kUnixEpochDayCount) * 86400.0));
}

std::string utcDateMinute(UtcSeconds t) {
  using namespace std::chrono;
  const sys_seconds moment{seconds{t}};
  const auto day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss clock{moment - day};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()));
  return text;
}

std::string utcTimeMinute(UtcSeconds t) { return utcDateMinute(t).substr(11); }

std::string bandColumn(std::string_view band) {
  std::string column = asciiLower(band);
  if (column.size() > 1 && column.back() == 'm' && std::isdigit(static_cast<unsigned char>(column[column.size() - 2])))
    column.pop_back();
  return column;
}

RateReport computeRates(std::span<const PlayedQso> qsos, const RateOptions& options) {
  RateReport report;
  report.breakMinutes = options.breakMinutes;
  report.qsos = static_cast<int>(qsos.size());
  for (std::string_view band : kContestBands) report.bands.emplace_back(band);
  for (const PlayedQso& qso : qsos) {
    const std::string column = bandColumn(qso.band);
    if (std::find(report.bands.begin(), report.bands.end(), column) == report.bands.end())
      report.bands.push_back(column);
  }
  std::stable_sort(report.bands.begin(), report.bands.end(), [](const std::string& a, const std::string& b) {
    return wavelengthMillimetres(a) > wavelengthMillimetres(b);
  });
  report.bandTotals.assign(report.bands.size(), 0);
  if (qsos.empty()) return report;
  report.finalScore = qsos.back().score;

  std::vector<PlayedQso> byTime(qsos.begin(), qsos.end());
  std::stable_sort(byTime.begin(), byTime.end(), [](const PlayedQso& a, const PlayedQso& b) { return a.time < b.time; });
  std::vector<UtcSeconds> times;
  for (const PlayedQso& qso : byTime) times.push_back(qso.time);
  report.first = times.front();
  report.last = times.back();

  std::map<UtcSeconds, HourRow> rows;
  const UtcSeconds firstHour = hourOf(times.front()), lastHour = hourOf(times.back());
  if ((lastHour - firstHour) / kHour <= kMostEmptyHours)
    for (UtcSeconds hour = firstHour; hour <= lastHour; hour += kHour) rows[hour].start = hour;
  for (const PlayedQso& qso : byTime) {
    HourRow& row = rows[hourOf(qso.time)];
    row.start = hourOf(qso.time);
    row.perBand.resize(report.bands.size());
    const auto column = std::find(report.bands.begin(), report.bands.end(), bandColumn(qso.band)) - report.bands.begin();
    ++row.perBand[static_cast<std::size_t>(column)];
    ++report.bandTotals[static_cast<std::size_t>(column)];
    ++row.qsos;
    row.scoreAtEnd = qso.score;
  }
  long long score = 0;
  for (auto& [hour, row] : rows) {
    row.perBand.resize(report.bands.size());
    if (row.qsos == 0) row.scoreAtEnd = score;
    score = row.scoreAtEnd;
    report.hours.push_back(row);
  }

  report.best60 = bestWindow(times, 60 * 60);
  report.best10 = bestWindow(times, 10 * 60);
  const UtcSeconds now = options.now.value_or(times.back());
  report.lastHourQsos = static_cast<int>(
      std::count_if(times.begin(), times.end(), [&](UtcSeconds t) { return t > now - kHour && t <= now; }));
  report.last10 = recentRate(times, 10);
  report.last100 = recentRate(times, 100);

  report.operatingSeconds = times.back() - times.front();
  // A break of no minutes would make every pair of QSOs a break.
  const UtcSeconds breakLength = static_cast<UtcSeconds>(std::max(options.breakMinutes, 1)) * 60;
  for (std::size_t i = 1; i < times.size(); ++i)
    if (times[i] - times[i - 1] >= breakLength) {
      report.breaks.push_back({times[i - 1], times[i]});
      report.operatingSeconds -= times[i] - times[i - 1];
    }
  return report;
}

}  // namespace norvel::host::rates
