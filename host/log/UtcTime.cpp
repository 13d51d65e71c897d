/*
 * Converts UTC moments between text, seconds since 1970 and the host's day count. The parsers
 * split a text into a Civil with digitsAt(), which marks a bad field with -1, and valid() then
 * refuses it; they call hostDate() only after that check, as it checks nothing itself. The way
 * back goes from day count to seconds and from there to text, the shorter forms being cut out of
 * the longest.
 */
#include "host/log/UtcTime.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace norvel::host {
namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr UtcSeconds kHour = 3600;
// The host's day count starts at 1899-12-30, 25569 days before 1970-01-01.
constexpr long long kDaysFrom1899To1970 = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}}.time_since_epoch().count();
}

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// The number in text[at, at + width), which must be all digits; -1 otherwise.
int digitsAt(std::string_view text, std::size_t at, std::size_t width) {
  if (at + width > text.size()) return -1;
  int value = 0;
  const char* first = text.data() + at;
  const auto [end, error] = std::from_chars(first, first + width, value);
  // from_chars stops at the first character that is no digit, so "12a4" ends early and gives -1;
  // but it takes a leading minus, which is why '-' is ruled out apart.
  return error == std::errc() && end == first + width && text[at] != '-' ? value : -1;
}

// The defaults make a date left unread invalid and a time left unread midnight.
struct Civil {
  int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0;
};

bool valid(const Civil& c) {
  // The month's range is tested first because daysInMonth() indexes its table with it.
  const bool dateOk = c.year >= 0 && c.month >= 1 && c.month <= 12 && c.day >= 1 &&
                      c.day <= daysInMonth(c.year, c.month);
  const bool timeOk = c.hour >= 0 && c.hour < 24 && c.minute >= 0 && c.minute < 60 && c.second >= 0 && c.second < 60;
  return dateOk && timeOk;
}

[[noreturn]] void refuse(std::string_view text, const char* form) {
  throw std::invalid_argument("\"" + std::string(text) + "\" is not a date and time (" + form + ")");
}

COleDateTime checked(const Civil& c, std::string_view text, const char* form) {
  if (!valid(c)) refuse(text, form);
  return hostDate(c.year, c.month, c.day, c.hour, c.minute, c.second);
}

}  // namespace

UtcSeconds utcSecondsFromDayCount(double dayCount) {
  // A time of day is seldom an exact binary fraction, so cutting instead of rounding could lose a
  // second. 45339.5 is 19770.5 days after 1970-01-01, or 1708171200 seconds.
  return static_cast<UtcSeconds>(std::llround((dayCount - static_cast<double>(kDaysFrom1899To1970)) * kSecondsPerDay));
}

// Integer division cuts toward zero, so a moment before 1970 is first moved down: -1 becomes -3600
// / 3600 * 3600 = -3600, while 3599 gives 0.
UtcSeconds hourOf(UtcSeconds t) { return t >= 0 ? t / kHour * kHour : (t - kHour + 1) / kHour * kHour; }

std::string utcDateSecond(UtcSeconds t) {
  using namespace std::chrono;
  const sys_seconds moment{seconds{t}};
  const auto day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss clock{moment - day};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                static_cast<long>(clock.seconds().count()));
  return text;
}

// Cut by position, which needs a year of four digits, as does the 11 in utcTimeMinute().
std::string utcDateMinute(UtcSeconds t) { return utcDateSecond(t).substr(0, 16); }

std::string utcTimeMinute(UtcSeconds t) { return utcDateMinute(t).substr(11); }

COleDateTime hostDate(int year, int month, int day, int hour, int minute, int second) {
  const long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // 12:00:00 is 43200 seconds, half a day, so 2024-02-17 12:00 becomes 45339.5.
  const double seconds = hour * 3600.0 + minute * 60.0 + second;
  return {static_cast<double>(days + kDaysFrom1899To1970) + seconds / kSecondsPerDay, kOleDateValid};
}

COleDateTime hostDateOfSeconds(UtcSeconds t) {
  // Its day count is 1970's and the days since.
  static const double k1970 = hostDate(1970, 1, 1, 0, 0, 0).dayCount;
  return {k1970 + static_cast<double>(t) / 86400.0, kOleDateValid};
}

COleDateTime adifDateTime(std::string_view date, std::string_view time) {
  Civil c;
  if (date.size() == 8) {
    c.year = digitsAt(date, 0, 4);
    c.month = digitsAt(date, 4, 2);
    c.day = digitsAt(date, 6, 2);
  }
  if (time.size() == 4 || time.size() == 6) {
    c.hour = digitsAt(time, 0, 2);
    c.minute = digitsAt(time, 2, 2);
    c.second = time.size() == 6 ? digitsAt(time, 4, 2) : 0;
  } else {
    // Without this the defaults would let a time of the wrong length pass as midnight.
    c.hour = -1;
  }
  // Every QSO has a date: the text for the message is made only when it is refused.
  if (!valid(c)) refuse(std::string(date) + " " + std::string(time), "QSO_DATE YYYYMMDD, TIME_ON HHMM or HHMMSS");
  return hostDate(c.year, c.month, c.day, c.hour, c.minute, c.second);
}

COleDateTime isoDateTime(std::string_view text) {
  Civil c;
  // The length is tested first, so that both indexes stay inside the text.
  const bool dateForm = text.size() >= 10 && text[4] == '-' && text[7] == '-';
  if (dateForm) {
    c.year = digitsAt(text, 0, 4);
    c.month = digitsAt(text, 5, 2);
    c.day = digitsAt(text, 8, 2);
  }
  if (text.size() > 10) {
    // Only 16 or 19 characters get as far as text[13], and only 19 as far as text[16]; another
    // length past 10 sets -1 and is refused.
    const bool timeForm = (text[10] == ' ' || text[10] == 'T') && (text.size() == 16 || text.size() == 19) &&
                          text[13] == ':' && (text.size() == 16 || text[16] == ':');
    c.hour = timeForm ? digitsAt(text, 11, 2) : -1;
    c.minute = timeForm ? digitsAt(text, 14, 2) : -1;
    c.second = timeForm && text.size() == 19 ? digitsAt(text, 17, 2) : 0;
  }
  return checked(c, text, "YYYY-MM-DD or YYYY-MM-DD HH:MM[:SS]");
}

}  // namespace norvel::host
