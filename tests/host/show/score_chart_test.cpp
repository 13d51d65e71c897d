// The score chart as a real SVG renderer draws it (ChartPicture.h): the bars are looked for
// where the hours are.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/show/ScoreChart.h"
#include "tests/host/show/ChartPicture.h"
#include "tests/host/support/PlayedQsos.h"
#include "tests/support/CaseName.h"

namespace norvel::host::chart {
namespace {

using testing::Logged;
using testing::ratesOf;
using testing::Picture;
using testing::rendered;

constexpr UtcSeconds kContestDay = 1708128000;  // 2024-02-17 00:00 UTC

UtcSeconds at(int hour, int minute) { return kContestDay + hour * 3600 + minute * 60; }

std::array<int, 3> rgbOf(const std::string& hex) {
  return {std::stoi(hex.substr(1, 2), nullptr, 16), std::stoi(hex.substr(3, 2), nullptr, 16),
          std::stoi(hex.substr(5, 2), nullptr, 16)};
}

bool near(std::array<int, 3> a, std::array<int, 3> b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 24;
}

class ScoreChart : public ::testing::Test {
 protected:
  // 12:00 two bands, 13:00 nothing, 14:00 three bands, 15:00 80 m only.
  std::vector<Logged> qsos = [] {
    std::vector<Logged> list;
    long long score = 0;
    auto add = [&](int hour, int minute, const char* band) { list.push_back({at(hour, minute), band, score += 7}); };
    for (int i = 0; i < 5; ++i) add(12, 2 + i * 5, "20");
    for (int i = 0; i < 3; ++i) add(12, 40 + i * 5, "40");
    for (int i = 0; i < 4; ++i) add(14, 1 + i * 3, "15");
    for (int i = 0; i < 2; ++i) add(14, 30 + i * 3, "10");
    add(14, 50, "20");
    for (int i = 0; i < 6; ++i) add(15, 5 + i * 8, "80");
    return list;
  }();
  rates::RateReport report = ratesOf(qsos);
  ChartTitle title{"UA3XYZ", "NORVEL WW DX CONTEST", 2024};
};

TEST_F(ScoreChart, DrawsABarPerHourStackedByBandAndNoneForAnEmptyHour) {
  const std::string svg = scoreChartSvg(report, title);
  const Picture picture = rendered(svg, "chart");
  const ChartLayout layout = chartLayout(report, title);
  ASSERT_EQ(picture.width, 960) << "rsvg-convert or convert failed";
  ASSERT_EQ(picture.height, layout.height);

  const std::vector<std::string> colours = bandColours(report);
  const double barHalf = layout.barWidth() / 2;
  ASSERT_EQ(layout.axis.slots.size(), report.hours.size());
  for (std::size_t hour = 0; hour < report.hours.size(); ++hour) {
    const rates::HourRow& row = report.hours[hour];
    const double x = layout.slotCentre(hour);
    if (row.qsos == 0) {
      // The empty hour: not one pixel of a band's colour from the axis to the top.
      for (double y = layout.plotTop; y < layout.plotBottom; y += 1)
        for (const std::string& colour : colours)
          ASSERT_FALSE(near(picture.at(x, y), rgbOf(colour))) << "hour " << hour << " y " << y << " " << colour;
      continue;
    }
    int stacked = 0;
    for (std::size_t band = 0; band < row.perBand.size(); ++band) {
      if (row.perBand[band] == 0) continue;
      // Across the middle of the band's segment, its colour fills most of the bar (the
      // score line may cross it).
      const double y = (layout.qsoY(stacked) + layout.qsoY(stacked + row.perBand[band])) / 2;
      int filled = 0, width = 0;
      for (double px = x - barHalf + 2; px < x + barHalf - 2; px += 1, ++width)
        filled += near(picture.at(px, y), rgbOf(colours[band]));
      EXPECT_GT(filled * 2, width) << "hour " << hour << " band " << report.bands[band];
      stacked += row.perBand[band];
    }
    // Just above the stack's top: the background, so the bar is as high as the count.
    const std::array<int, 3> above = picture.at(x - barHalf / 2, layout.qsoY(stacked) - 4);
    for (const std::string& colour : colours) EXPECT_FALSE(near(above, rgbOf(colour))) << "hour " << hour;
  }
}

TEST_F(ScoreChart, IsSelfContainedWithTheTitleAndEscapedText) {
  const std::string svg = scoreChartSvg(report, title);
  EXPECT_NE(svg.find("UA3XYZ \u2013 NORVEL WW DX CONTEST 2024: score 147, 21 QSOs"), std::string::npos);
  for (const char* outside : {"<script", "href", "url(", "@import", "<image", "<foreignObject"})
    EXPECT_EQ(svg.find(outside), std::string::npos) << outside;
  EXPECT_EQ(svg.find("font-family=\"sans-serif\""), svg.find("font-family=")) << "generic font families only";

}

TEST_F(ScoreChart, AnEmptyLogIsAnEmptyChartThatStillRenders) {
  const rates::RateReport none = ratesOf({});
  const std::string svg = scoreChartSvg(none, title);
  EXPECT_NE(svg.find("No QSOs"), std::string::npos);
  EXPECT_EQ(rendered(svg, "empty").width, 960);
}


// A log of nine bands over ten days (hours with QSOs only, not evenly spaced), with breaks
// and a goal: the contest bands each their colour, the rest one "other", labels that never
// overlap, the breaks shaded and the goal dashed, and still drawn.
TEST(ScoreChartOfAnyLog, ManyBandsAndDaysKeepColoursApartAndLabelsClear) {
  const char* bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m"};
  std::vector<Logged> logged;
  long long score = 0;
  for (int day = 0; day < 10; ++day)
    for (int hour = 0; hour < 24; hour += (day % 3) + 1)
      for (int i = 0; i < 9; ++i)
        logged.push_back({at(day * 24 + hour, i * 6), bands[static_cast<std::size_t>(day + hour + i) % std::size(bands)], score += 3});
  // The contest is the second day: its breaks are shaded, the others' not.
  rates::RateOptions secondDay;
  secondDay.start = at(24, 0);
  const rates::RateReport report = ratesOf(logged, secondDay);
  ASSERT_GT(report.hours.size(), 100u);
  std::vector<ScorePoint> goal;
  for (std::size_t i = 0; i <= report.hours.size(); i += 6)
    goal.push_back({report.hours[std::min(i, report.hours.size() - 1)].start, static_cast<long long>(i) * 20});
  const std::string svg = scoreChartSvg(report, {"DL1ABC", "ANY", 2024}, goal);

  const std::vector<std::string> colours = bandColours(report);
  std::set<std::string> contest;
  for (std::size_t i = 0; i < report.bands.size(); ++i) {
    const bool isContest = std::find(std::begin(kContestBands), std::end(kContestBands),
                                     report.bands[i]) != std::end(kContestBands);
    if (isContest)
      EXPECT_TRUE(contest.insert(colours[i]).second) << report.bands[i] << " shares " << colours[i];
    else
      EXPECT_EQ(colours[i], kOtherBandsColour) << report.bands[i];
  }
  EXPECT_EQ(contest.size(), 6u);
  EXPECT_EQ(contest.count(std::string(kOtherBandsColour)), 0u);
  EXPECT_NE(svg.find(">other</text>"), std::string::npos);

  // Every hour and date label's box, from its centre, size and length, clear of the one before.
  const std::regex label(R"re(<text x="([0-9.]+)" y="[0-9.]+" text-anchor="middle" font-size="([0-9]+)" [^>]*class="(hour|date|day|month)">([^<]*)<)re");
  std::map<std::string, double> rightOf;
  int labels = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), label); it != std::sregex_iterator(); ++it, ++labels) {
    const double x = std::stod((*it)[1]), half = labelWidth((*it)[4].str(), std::stoi((*it)[2])) / 2;
    const std::string row = (*it)[3];
    if (rightOf.count(row)) {
      EXPECT_GE(x - half, rightOf[row]) << row << " label " << (*it)[4] << " at " << x;
    }
    rightOf[row] = x + half;
  }
  EXPECT_GT(labels, 10);

  const std::size_t inSecondDay = static_cast<std::size_t>(std::count_if(
      report.breaks.begin(), report.breaks.end(), [](const rates::Break& b) { return b.to > at(24, 0) && b.from < at(48, 0); }));
  ASSERT_GT(inSecondDay, 5u);
  ASSERT_GT(report.breaks.size(), inSecondDay);
  std::size_t shaded = 0;
  for (std::size_t at = svg.find("class=\"break\""); at != std::string::npos; at = svg.find("class=\"break\"", at + 1)) ++shaded;
  EXPECT_EQ(shaded, inSecondDay);
  EXPECT_TRUE(std::regex_search(svg, std::regex(R"(stroke-dasharray="[0-9 ]+" class="goal")"))) << "no dashed goal";
  EXPECT_EQ(rendered(svg, "many-bands").width, 960);
}

// The breaks shaded are those of the contest's period, however long --start and --end make
// it: a break on each of two days, QSOs every ten minutes around them.
TEST(ScoreChartOfAnyLog, ShadesTheBreaksOfThePeriodFromItsStart) {
  std::vector<Logged> logged;
  long long score = 0;
  for (int minute = 0; minute < 48 * 60; minute += 10) {
    const int hour = minute / 60;
    if ((hour >= 5 && hour < 8) || (hour >= 30 && hour < 33)) continue;
    logged.push_back({at(0, minute), "20", score += 2});
  }
  struct Case {
    const char* what;
    std::optional<UtcSeconds> end;
    std::size_t shaded;
  };
  for (const Case& c : {Case{"a day from the start", std::nullopt, 1}, Case{"two days to the end", at(48, 0), 2}}) {
    SCOPED_TRACE(c.what);
    rates::RateOptions period;
    period.start = at(0, 0);
    period.end = c.end;
    const rates::RateReport report = ratesOf(logged, period);
    ASSERT_EQ(report.breaks.size(), 2u);
    const std::string svg = scoreChartSvg(report, {"DL1ABC", "ANY", 2024}, {});
    std::size_t shaded = 0;
    for (std::size_t at = svg.find("class=\"break\""); at != std::string::npos; at = svg.find("class=\"break\"", at + 1)) ++shaded;
    EXPECT_EQ(shaded, c.shaded);
  }
}

TEST(ScoreChartOfAnyLog, TextsOfAnyBytesMakeValidXml) {
  const rates::RateReport report = ratesOf({{at(12, 0), "20", 1}, {at(12, 5), "40", 3}});
  const ChartTitle odd{"UA3\xff\xef\xbf\xbe\xed\xa0\x80XYZ\x01", "A<&>\"'B \xc3", 2024};
  const std::string svg = scoreChartSvg(report, odd);
  EXPECT_NE(svg.find("UA3\xef\xbf\xbd"), std::string::npos) << "a stray byte becomes U+FFFD";
  EXPECT_EQ(svg.find("\xef\xbf\xbe"), std::string::npos) << "U+FFFE is left out";
  EXPECT_NE(svg.find("A&lt;&amp;&gt;&quot;&apos;B"), std::string::npos);
  std::ofstream("odd.svg", std::ios::binary) << svg;
  EXPECT_EQ(std::system((std::string(NORVEL_XMLLINT) + " --noout odd.svg").c_str()), 0) << "not well-formed";
  EXPECT_EQ(rendered(svg, "odd").width, 960);
}

}  // namespace
}  // namespace norvel::host::chart
