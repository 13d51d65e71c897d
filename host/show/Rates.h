// The rate figures of a played log: QSOs per clock hour by band, the best stretches, the
// recent rates and the breaks, as a contest logger's rate window shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/log/QsoList.h"
#include "host/log/UtcTime.h"
#include "host/play/ContestChecks.h"
#include "host/play/ScoringRun.h"

namespace norvel::host::rates {


struct RateOptions {
  int breakMinutes = 30;  // a gap between two QSOs this long or longer is a break
  // The moment that "the last hour" ends at; without it, the last QSO's time. A live
  // run gives the clock's time.
  std::optional<UtcSeconds> now;
  // The contest's period: the end that the score is projected to is end, else 24 hours
  // after start, else 24 hours after the first QSO.
  std::optional<UtcSeconds> start, end;
};

struct HourRow {
  UtcSeconds start = 0;        // the clock hour
  std::vector<int> perBand;    // by RateReport::bands
  int qsos = 0;
  long long scoreAtEnd = 0;    // the score after the hour's last QSO (or the one before)
};

// The most QSOs inside a window of fixed length; start is the first of those QSOs.
struct BestWindow {
  int qsos = 0;
  UtcSeconds start = 0;
  double perHour = 0;
};

// The rate over the last few QSOs: count QSOs, from the first of them to the last.
struct RecentRate {
  int qsos = 0;
  double perHour = 0;
};

struct Break {
  UtcSeconds from = 0, to = 0;  // the QSOs on either side
  int minutes() const { return static_cast<int>((to - from) / 60); }
};

// QSOs in a stretch up to now, and as QSOs per hour.
struct StretchRate {
  UtcSeconds from = 0;
  int qsos = 0;
  double perHour = 0;
};

// The final score if the score keeps growing as it did over the last hour or so.
struct Projection {
  UtcSeconds end = 0;          // the contest's end
  UtcSeconds rateFrom = 0;     // the score's rate is taken from here to now
  double scorePerHour = 0;
  long long score = 0;         // at the end
  UtcSeconds start = 0;        // the contest's start
};

// The projection of a score that was scoreThen at rateFrom and is finalScore now, over the
// contest of these options: from its start (else the first QSO's time) for its end (else 24
// hours after its start).
Projection projection(const RateOptions& options, UtcSeconds firstQso, UtcSeconds rateFrom, long long scoreThen,
                      long long finalScore, UtcSeconds now);

struct RateReport {
  std::vector<std::string> bands;  // the table's columns, longest wavelength first
  std::vector<HourRow> hours;      // in time order
  std::vector<int> bandTotals;     // by bands
  int qsos = 0;
  long long finalScore = 0;
  std::optional<UtcSeconds> first, last;
  BestWindow best60, best10;
  int lastHourQsos = 0;            // in the 60 minutes up to RateOptions::now
  UtcSeconds now = 0;              // RateOptions::now, else the last QSO's time
  StretchRate thisHour;            // the clock hour of now, so far
  StretchRate last10Minutes;
  std::optional<RecentRate> last10, last100;  // absent below two QSOs
  std::int64_t operatingSeconds = 0;  // first to last QSO, without the breaks (on time)
  std::int64_t offSeconds = 0;        // the breaks together
  std::optional<Projection> projection;  // absent without QSOs
  int breakMinutes = 30;
  std::vector<Break> breaks;
};


// The band as the table heads it: its number without the unit ("20m" is "20"; "70cm" stays
// "70cm", so that it is not taken for a band in metres).
std::string bandColumn(std::string_view band);
// The table's columns: the contest bands and those of the bands logged, longest wavelength first.
std::vector<std::string> bandColumns(std::span<const std::string_view> logged);

// The figures of QSOs in the order they were played (times need not be sorted), with what
// the plug-in said of each: a duplicate counts in neither the summary nor the rates; each
// QSO takes the score asked for at or after it (at its hour's end). Every clock hour from
// the first QSO's to the last's is a row, empty ones included, unless the log spans more
// than a week, when only hours with QSOs are rows. O(n log n): a live run may call it after
// each QSO.
RateReport computeRates(const PlayedList& played, std::span<const ScoreAfter> scores,
                        const RateOptions& options = {});

// The table and the figures below it, fixed width, for a terminal.
std::string rateTable(const RateReport& report);
// One line for a live run, after each QSO: "rate: last hour 23, last 10 41/h, ...".
std::string rateLine(const RateReport& report);
// Lines for a live run: "this hour 13 (14/h), last 10 min 2 (12/h)" and the projection.
std::string nowLine(const RateReport& report);
std::string projectionLine(const RateReport& report);

}  // namespace norvel::host::rates
