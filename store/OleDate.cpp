#include "store/OleDate.h"

#include <cmath>
#include <cstdio>

namespace norvel {
namespace {

constexpr double kSecondsPerDay = 86400.0;
// Day counts of 0100-01-01 and 9999-12-31 relative to 1899-12-30.
constexpr long long kFirstDay = -657434;
constexpr long long kLastDay = 2958465;

// Proleptic Gregorian date of a count of days since 1970-01-01 (H. Hinnant's algorithm).
void civilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

std::optional<CivilTime> toCivilTime(const COleDateTime& date) {
  if (date.status != kOleDateValid || !std::isfinite(date.dayCount)) return std::nullopt;
  // Before 1899-12-30 the integer part counts days backwards while the fraction still
  // runs forward through the day: -1.25 is 29 December 1899, 06:00.
  const double whole = std::trunc(date.dayCount);
  if (whole < static_cast<double>(kFirstDay) || whole > static_cast<double>(kLastDay)) return std::nullopt;
  long long dayNumber = static_cast<long long>(whole);
  long long seconds = std::llround(std::fabs(date.dayCount - whole) * kSecondsPerDay);
  if (seconds >= static_cast<long long>(kSecondsPerDay)) {
    seconds -= static_cast<long long>(kSecondsPerDay);
    ++dayNumber;
  }
  if (dayNumber > kLastDay) return std::nullopt;

  CivilTime t{};
  civilFromDays(dayNumber - 25569, t.year, t.month, t.day);
  t.hour = static_cast<int>(seconds / 3600);
  t.minute = static_cast<int>(seconds / 60 % 60);
  t.second = static_cast<int>(seconds % 60);
  return t;
}

std::string yearText(const COleDateTime& date) {
  const auto t = toCivilTime(date);
  if (!t) return {};
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04d", t->year);
  return buffer;
}

}  // namespace norvel
