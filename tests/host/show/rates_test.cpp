// Rate figures of a played log: the hour table, the sliding best windows, recent rates,
// breaks, and the text and JSON that carry them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/show/Rates.h"
#include "host/show/RatesJson.h"
#include "tests/host/support/PlayedQsos.h"
#include "tests/support/CaseName.h"

namespace norvel::host::rates {
namespace {

using testing::Logged;
using testing::ratesOf;

// Exactly 19770 days of 86400 seconds, so whole hours added to it fall on UTC clock hours. It is
// day 45339 in the day counts below, where 25569 is the epoch.
constexpr UtcSeconds kContestDay = 1708128000;  // 2024-02-17 00:00 UTC

// Plain addition without range checks: an hour of 24 or more runs on into the next day.
UtcSeconds at(int hour, int minute, int second = 0) { return kContestDay + hour * 3600 + minute * 60 + second; }

// QSOs on one band every `apart` minutes from a start, the score one more each time.
std::vector<Logged> every(int count, UtcSeconds start, int apart, const char* band = "20") {
  // The score is a running total, not the points of one QSO. With `apart` at 0 all the QSOs share
  // one moment, which the same-minute case below uses.
  std::vector<Logged> qsos;
  for (int i = 0; i < count; ++i) qsos.push_back({start + i * apart * 60, band, i + 1});
  return qsos;
}

// A day count holds the date in its whole part and the time of day in its fraction, so .5 is noon.
struct DayCountCase {
  const char* what;
  double dayCount;
  const char* shown;
};

class DayCount : public ::testing::TestWithParam<DayCountCase> {};

TEST_P(DayCount, IsTheUtcMinute) {
  // Conversion and formatting are checked together, so an error in either shows up as a wrong
  // minute.
  EXPECT_EQ(utcDateMinute(utcSecondsFromDayCount(GetParam().dayCount)), GetParam().shown);
}

// The last case is a quarter of a day before the epoch, -21600 seconds. It has to give 18:00 on
// the previous day, so the split into date and time must round down, not toward zero.
INSTANTIATE_TEST_SUITE_P(
    Values, DayCount,
    ::testing::Values(DayCountCase{"midnight", 45339.0, "2024-02-17 00:00"},
                      DayCountCase{"noon", 45339.5, "2024-02-17 12:00"},
                      // 12:07:59.9996 as a day count is not an exact binary fraction: rounding, not truncation.
                      DayCountCase{"a second short of a minute", 45339.0 + (12 * 3600 + 7 * 60 + 59.9996) / 86400,
                                   "2024-02-17 12:08"},
                      DayCountCase{"the Unix epoch", 25569.0, "1970-01-01 00:00"},
                      DayCountCase{"before the Unix epoch", 25568.75, "1969-12-31 18:00"}),
    norvel::testing::ByWhat{});

struct BandCase {
  const char* what;
  const char* band;
  const char* column;
};

class BandColumn : public ::testing::TestWithParam<BandCase> {};

// "70cm" also ends in m, but cutting that letter would leave "70c". Only a wavelength in metres
// loses its unit, in either case of the letter.
TEST_P(BandColumn, DropsTheMetres) { EXPECT_EQ(bandColumn(GetParam().band), GetParam().column); }

INSTANTIATE_TEST_SUITE_P(Values, BandColumn,
                         ::testing::Values(BandCase{"host form", "20", "20"}, BandCase{"ADIF lower case", "160m", "160"},
                                           BandCase{"ADIF upper case", "15M", "15"},
                                           BandCase{"centimetres kept", "70cm", "70cm"},
                                           BandCase{"two metres", "2m", "2"}),
                         norvel::testing::ByWhat{});

TEST(RateTable, CountsClockHoursByBandWithEmptyHoursAndOtherBandsInWavelengthOrder) {
  // Both spellings, "20m" and "20", must land in one column. The QSO at 12:59:59 tests the last
  // second that still belongs to the 12:00 hour.
  const std::vector<Logged> qsos = {
      {at(12, 5), "20m", 10}, {at(12, 40), "40", 25}, {at(12, 59, 59), "20", 40},
      // 13:00 to 13:59 has none.
      {at(14, 0), "30m", 40}, {at(14, 30), "160", 60}};
  const RateReport report = ratesOf(qsos);

  // The six contest bands have columns even when unused, as 80, 15 and 10 are here. 30 gets one
  // because the log has it, between 40 and 20.
  EXPECT_EQ(report.bands, (std::vector<std::string>{"160", "80", "40", "30", "20", "15", "10"}));
  ASSERT_EQ(report.hours.size(), 3u);
  EXPECT_EQ(report.hours[0].start, at(12, 0));
  // Counts stand in the order of report.bands: index 2 is 40 with one QSO, index 4 is 20 with two.
  EXPECT_EQ(report.hours[0].perBand, (std::vector<int>{0, 0, 1, 0, 2, 0, 0}));
  EXPECT_EQ(report.hours[0].scoreAtEnd, 40);
  EXPECT_EQ(report.hours[1].qsos, 0);
  EXPECT_EQ(report.hours[1].scoreAtEnd, 40) << "an empty hour keeps the score before it";
  EXPECT_EQ(report.hours[2].perBand, (std::vector<int>{1, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(report.bandTotals, (std::vector<int>{1, 0, 1, 1, 2, 0, 0}));
  EXPECT_EQ(report.finalScore, 60);
}

TEST(RateTable, ALogOfMonthsListsOnlyTheHoursWithQsos) {
  // Filling in the empty hours, as the test above expects for a short gap, would give 90 * 24 + 1
  // = 2161 rows here.
  const std::vector<Logged> qsos = {{at(12, 0), "20", 1}, {at(12, 0) + 90 * 86400, "20", 2}};
  const RateReport report = ratesOf(qsos);
  ASSERT_EQ(report.hours.size(), 2u);
  EXPECT_EQ(report.hours[1].start, at(12, 0) + 90 * 86400);
}

TEST(BestWindows, SlideAcrossTheClockHours) {
  // Eight QSOs from 12:50 to 13:04, two a minute apart at the start: no clock hour holds
  // more than five of them, the best 60 minutes hold all eight.
  std::vector<Logged> qsos = every(5, at(12, 50), 2);  // 12:50 .. 12:58
  // The scores start again at 1 in this second series, which does no harm because only counts and
  // times are checked.
  for (const Logged& later : every(3, at(13, 0), 2)) qsos.push_back(later);  // 13:00 .. 13:04
  // This is 86 minutes after 13:04, too late to share a 60-minute window with any of the eight.
  qsos.push_back({at(14, 30), "20", 9});
  const RateReport report = ratesOf(qsos);

  EXPECT_EQ(report.best60.qsos, 8);
  EXPECT_EQ(report.best60.start, at(12, 50));
  EXPECT_EQ(report.best10.qsos, 5) << "12:50 up to but not including 13:00";
  // Windows from 12:52, 12:54 and 12:56 hold five QSOs too, so on a tie the earliest start is
  // kept.
  EXPECT_EQ(report.best10.start, at(12, 50));
  EXPECT_DOUBLE_EQ(report.best10.perHour, 30.0);
}

TEST(RecentRates, CountTheLastQsosFromTheFirstOfThemToTheLast) {
  const RateReport report = ratesOf(every(12, at(12, 0), 2));  // one QSO every two minutes
  ASSERT_TRUE(report.last10 && report.last100);
  EXPECT_EQ(report.last10->qsos, 10);
  // Intervals are counted, not QSOs: the last ten run from 12:04 to 12:22, and 9 intervals in 18
  // minutes make 30 an hour. Ten QSOs over 18 minutes would give 33.3.
  EXPECT_DOUBLE_EQ(report.last10->perHour, 30.0);
  EXPECT_EQ(report.last100->qsos, 12) << "fewer than a hundred: all of them";
  EXPECT_DOUBLE_EQ(report.last100->perHour, 30.0);
  // Without a `now` in the options, the hour is measured back from the last QSO, 12:22.
  EXPECT_EQ(report.lastHourQsos, 12);

  RateOptions later;
  // The hour then begins at 12:21, so the QSO at 12:20 just falls out.
  later.now = at(13, 21);  // only the QSO at 12:22 is within the hour before
  EXPECT_EQ(ratesOf(every(12, at(12, 0), 2), later).lastHourQsos, 1);

  EXPECT_FALSE(ratesOf(every(1, at(12, 0), 2)).last10) << "one QSO is no rate";
  // Two QSOs in one logged minute are not an infinite rate.
  const RateReport sameMinute = ratesOf(every(2, at(12, 0), 0));
  ASSERT_TRUE(sameMinute.last10);
  // The single interval counts as if it had taken one minute, hence 60 an hour.
  EXPECT_DOUBLE_EQ(sameMinute.last10->perHour, 60.0);
}

TEST(Breaks, AreGapsOfTheGivenLengthAndLeaveTheOperatingTime) {
  const std::vector<Logged> qsos = {{at(12, 0), "20", 1},  {at(12, 29), "20", 2},  // 29 minutes: no break
                                       {at(12, 59), "20", 3},                         // 30 minutes: a break
                                       {at(14, 59), "20", 4},                         // two hours
                                       {at(15, 10), "20", 5}};
  const RateReport report = ratesOf(qsos);
  ASSERT_EQ(report.breaks.size(), 2u);
  EXPECT_EQ(report.breaks[0].from, at(12, 29));
  EXPECT_EQ(report.breaks[0].minutes(), 30);
  EXPECT_EQ(report.breaks[1].minutes(), 120);
  // 12:00 to 12:29 and 14:59 to 15:10. The QSO at 12:59 stands alone between two breaks and adds
  // no time.
  EXPECT_EQ(report.operatingSeconds, (29 + 11) * 60);

  RateOptions hourly;
  hourly.breakMinutes = 60;
  const RateReport longOnly = ratesOf(qsos, hourly);
  ASSERT_EQ(longOnly.breaks.size(), 1u);
  // With the limit at 60 the 30-minute gap is no longer a break, so its time counts as operating
  // time.
  EXPECT_EQ(longOnly.operatingSeconds, (29 + 30 + 11) * 60);
}

TEST(RateText, IsTheTableAndTheFiguresInEightyColumns) {
  const std::vector<Logged> qsos = {{at(12, 5), "20", 10}, {at(12, 25), "40", 25}, {at(14, 10), "10", 60}};
  // The last 10 rate is 2 intervals in 125 minutes, 0.96, shown as 1/h. The projection is 60 + 30
  // * 21:55 hours = 717.5, shown as 718.
  const std::string table = rateTable(ratesOf(qsos));
  EXPECT_EQ(table,
            "UTC hour          160   80   40   20   15   10  QSOs    Score\n"
            "2024-02-17 12:00    .    .    1    1    .    .     2       25\n"
            "2024-02-17 13:00    .    .    .    .    .    .     .       25\n"
            "2024-02-17 14:00    .    .    .    .    .    1     1       60\n"
            "Total               .    .    1    1    .    1     3       60\n"
            "\n"
            "Best 60 minutes: 2 QSOs from 2024-02-17 12:05\n"
            "Best 10 minutes: 1 QSO from 2024-02-17 12:05 (6/h)\n"
            "Last hour: 1 QSO; last 10 QSOs: 1/h; last 100 QSOs: 1/h\n"
            "This hour: 1 QSO since 14:00 (6/h); last 10 minutes: 1 QSO (6/h)\n"
            "On time: 0:20; off time: 1:45\n"
            "Breaks of 30 minutes or more: 1\n"
            "  2024-02-17 12:25 to 2024-02-17 14:10  1:45\n"
            // From 13:00 (the end of the last hour ended an hour before 14:10) the score grew
            // 35 in 70 minutes: 30 an hour for the 21:55 left to 12:05 the next day.
            "Projected score: 718 by 2024-02-18 12:05 (30 points an hour since 13:00)\n");
  // Each step goes past the newline it found, so the walk relies on the last line ending in one.
  std::size_t lineStart = 0;
  while (lineStart < table.size()) {
    const std::size_t end = table.find('\n', lineStart);
    EXPECT_LE(end - lineStart, 80u) << table.substr(lineStart, end - lineStart);
    lineStart = end + 1;
  }
  EXPECT_EQ(rateLine(ratesOf(qsos)), "rate: last hour 1, last 10 1/h, last 100 1/h, best 60 min 2, 3 QSOs in 0:20");
}

TEST(RateJson, CarriesTheTablesNumbers) {
  std::vector<Logged> qsos = every(5, at(12, 50), 2);
  qsos.push_back({at(14, 0), "15m", 9});
  const nlohmann::ordered_json json = toJson(ratesOf(qsos));
  EXPECT_EQ(json["qsos"], 6);
  EXPECT_EQ(json["score"], 9);
  EXPECT_EQ(json["hours"].size(), 3u);
  EXPECT_EQ(json["hours"][0]["start"], "2024-02-17T12:00:00Z");
  EXPECT_EQ(json["hours"][0]["bands"]["20"], 5);
  EXPECT_EQ(json["hours"][2]["bands"]["15"], 1);
  EXPECT_EQ(json["band_totals"]["160"], 0);
  EXPECT_EQ(json["best_60_minutes"]["start"], "2024-02-17T12:50:00Z");
  EXPECT_EQ(json["best_10_minutes"]["per_hour"], 30.0);
  EXPECT_EQ(json["last_10_qsos"]["qsos"], 6);
  EXPECT_EQ(json["last_10_qsos"]["per_hour"], 4.3) << "5 intervals in 70 minutes, to one decimal";
  EXPECT_EQ(json["breaks"][0]["minutes"], 62);
  // The QSO at 14:00 follows the 62-minute break alone and adds 0; 12:50 to 12:58 gives the 8.
  EXPECT_EQ(json["operating_minutes"], 0 + 8);

  // With no QSOs the counts are zero, while figures that need a QSO are null, so a reader of the
  // JSON still finds their keys.
  const nlohmann::ordered_json empty = toJson(ratesOf({}));
  EXPECT_EQ(empty["qsos"], 0);
  EXPECT_TRUE(empty["best_60_minutes"].is_null());
  EXPECT_TRUE(empty["first"].is_null());
}

}  // namespace
}  // namespace norvel::host::rates
