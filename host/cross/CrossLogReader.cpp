#include "host/cross/CrossLogReader.h"

#include <algorithm>
#include <charconv>

#include "host/cross/CrossBands.h"
#include "host/cross/SymmetricQsoLine.h"
#include "text/Text.h"

namespace norvel::cross {

namespace {

bool number(std::string_view digits, int& value) {
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  return std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc{};
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int32_t daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void joinWords(std::span<const std::string_view> words, std::string& out) {
  out.clear();
  for (auto word : words) {
    if (!out.empty()) out += ' ';
    out += word;
  }
}

// The split line's QSO added to log; why not, or empty.
std::string addQso(const SymmetricQsoLine& split, std::uint32_t line, LogInput& log, std::string& sent,
                   std::string& received) {
  const std::string_view frequency = split.frequency();
  unsigned khz = 0;
  if (std::from_chars(frequency.data(), frequency.data() + frequency.size(), khz).ec != std::errc{})
    return "no frequency in \"" + std::string(frequency) + "\"";
  const int band = bandOfKhz(khz);
  if (band < 0) return "frequency " + std::string(frequency) + " is on no contest band";
  std::int32_t minute = 0;
  if (!cabrilloMinute(split.date(), split.time(), minute))
    return "no date and time in \"" + std::string(split.date()) + " " + std::string(split.time()) + "\"";
  joinWords(split.sent(), sent);
  joinWords(split.received(), received);
  if (!log.add(minute, line, static_cast<std::uint8_t>(band), split.workedCall(), sent, received))
    return "a field longer than 255 bytes";
  return {};
}

}  // namespace

bool cabrilloMinute(std::string_view date, std::string_view time, std::int32_t& minute) {
  int y = 0, m = 0, d = 0, hh = 0, mm = 0;
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' || time.size() != 4) return false;
  if (!number(date.substr(0, 4), y) || !number(date.substr(5, 2), m) || !number(date.substr(8, 2), d) ||
      !number(time.substr(0, 2), hh) || !number(time.substr(2, 2), mm))
    return false;
  if (m < 1 || m > 12 || d < 1 || d > 31 || hh > 23 || mm > 59) return false;
  minute = daysFromCivil(y, m, d) * 1440 + hh * 60 + mm;
  return true;
}

ReadLog readCabrilloLog(std::string_view text, std::uint32_t file) {
  ReadLog read;
  read.log.file = file;
  SymmetricQsoLine split;
  std::string sent, received;
  std::uint32_t lineNumber = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = trimmed(text.substr(at, end - at));
    at = end + 1;
    ++lineNumber;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string tag = asciiUpper(trimmed(line.substr(0, colon)));
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (tag == "CALLSIGN") read.log.call = asciiUpper(value);
    if (tag.starts_with("CATEGORY-") && !value.empty()) {
      if (!read.log.category.empty()) read.log.category += ' ';
      read.log.category += value;
      if (tag == "CATEGORY-OPERATOR" && equalsIgnoringAsciiCase(value, "CHECKLOG")) read.log.checklog = true;
    }
    if (tag != "QSO") continue;
    std::string why = split.split(line);
    if (why.empty()) why = addQso(split, lineNumber, read.log, sent, received);
    if (!why.empty()) read.unread.push_back({lineNumber, std::move(why)});
  }
  return read;
}

}  // namespace norvel::cross
