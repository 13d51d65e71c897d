// The rate figures as text: the hour table for the summary, and one line for a live run.
#include <cmath>
#include <cstdio>
#include <string>

#include "host/show/Rates.h"
#include "text/Quantity.h"

namespace norvel::host::rates {

namespace {

// snprintf cuts the text at 159 characters, so longer lines are joined from several pieces. The
// values go through C varargs: strings need c_str(), and a number must have the type its format
// names.
std::string printed(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// Spare seconds are dropped and the hours run on past a day: 3725 gives 1:02 and 90000 gives
// 25:00.
std::string hoursMinutes(std::int64_t seconds) {
  const std::int64_t minutes = seconds / 60;
  return printed("%lld:%02lld", static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
}

std::string perHour(const std::optional<RecentRate>& rate) {
  // Rounded first because %.0f alone may send a half to the even neighbour: 42.5 is to print as
  // 43, not 42. A missing rate, from fewer than two QSOs, prints as a dash.
  return rate ? printed("%.0f/h", std::round(rate->perHour)) : std::string("-");
}

std::string qsoCount(long long count) { return quantity(count, "QSO"); }

// An empty cell as a dot, so that the hours with QSOs stand out.
std::string cell(long long count, int width) {
  return count == 0 ? printed("%*s", width, ".") : printed("%*lld", width, count);
}

}  // namespace

// The columns line up by fixed widths: 16 characters for the label, 5 for each band, 6 for the
// QSOs and 9 for the score. A changed width must be changed in the heading, the hour rows and the
// total alike.
std::string rateTable(const RateReport& report) {
  std::string text = "UTC hour        ";
  for (const std::string& band : report.bands) text += printed("%5s", band.c_str());
  text += "  QSOs    Score\n";
  for (const HourRow& row : report.hours) {
    text += utcDateMinute(row.start);
    for (int count : row.perBand) text += cell(count, 5);
    text += cell(row.qsos, 6) + printed("%9lld\n", row.scoreAtEnd);
  }
  text += "Total           ";
  for (int count : report.bandTotals) text += cell(count, 5);
  text += cell(report.qsos, 6) + printed("%9lld\n\n", report.finalScore);

  // computeRates returns early when no QSO counts, leaving the times and rates below at their
  // defaults, so the text ends here.
  if (report.qsos == 0) return text + "No QSOs.\n";
  text += "Best 60 minutes: " + qsoCount(report.best60.qsos) + " from " + utcDateMinute(report.best60.start) + "\n";
  text += "Best 10 minutes: " + qsoCount(report.best10.qsos) + " from " + utcDateMinute(report.best10.start) +
          printed(" (%.0f/h)\n", report.best10.perHour);
  text += "Last hour: " + qsoCount(report.lastHourQsos) + "; last 10 QSOs: " + perHour(report.last10) +
          "; last 100 QSOs: " + perHour(report.last100) + "\n";
  text += "This hour: " + qsoCount(report.thisHour.qsos) + " since " + utcTimeMinute(report.thisHour.from) +
          printed(" (%.0f/h); last 10 minutes: ", std::round(report.thisHour.perHour)) +
          qsoCount(report.last10Minutes.qsos) + printed(" (%.0f/h)\n", report.last10Minutes.perHour);
  text += "On time: " + hoursMinutes(report.operatingSeconds) + "; off time: " + hoursMinutes(report.offSeconds) +
          "\n";
  text += "Breaks of " + quantity(report.breakMinutes, "minute") + printed(" or more: %zu\n", report.breaks.size());
  for (const Break& pause : report.breaks)
    text += "  " + utcDateMinute(pause.from) + " to " + utcDateMinute(pause.to) + "  " +
            hoursMinutes(pause.to - pause.from) + "\n";
  return text + projectionLine(report) + "\n";
}

std::string rateLine(const RateReport& report) {
  // The temporary strings behind c_str() live until the whole expression ends, which is after
  // printed has copied their text.
  return printed("rate: last hour %d, last 10 %s, last 100 %s, best 60 min %d, ", report.lastHourQsos,
                 perHour(report.last10).c_str(), perHour(report.last100).c_str(), report.best60.qsos) +
         qsoCount(report.qsos) + " in " + hoursMinutes(report.operatingSeconds);
}

std::string nowLine(const RateReport& report) {
  return printed("now: this hour %d (%.0f/h), last 10 min %d (%.0f/h), on %s, off %s", report.thisHour.qsos,
                 std::round(report.thisHour.perHour), report.last10Minutes.qsos, report.last10Minutes.perHour,
                 hoursMinutes(report.operatingSeconds).c_str(), hoursMinutes(report.offSeconds).c_str());
}

std::string projectionLine(const RateReport& report) {
  if (!report.projection) return "Projected score: -";
  const Projection& p = *report.projection;
  // The score was worked out with the unrounded rate: at 1000.4 an hour with 10 hours left it
  // grows by 10004, though the line shows 1000 points an hour.
  return printed("Projected score: %lld by %s (", p.score, utcDateMinute(p.end).c_str()) +
         quantity(std::llround(p.scorePerHour), "point") + " an hour since " + utcTimeMinute(p.rateFrom) + ")";
}

}  // namespace norvel::host::rates
