// The score chart as a real SVG renderer draws it: librsvg's rsvg-convert makes the PNG,
// ImageMagick turns it into plain pixels, and the bars are looked for where the hours are.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/show/ScoreChart.h"
#include "tests/host/PlayedQsos.h"
#include "tests/support/CaseName.h"

namespace norvel::host::chart {
namespace {

using testing::Logged;
using testing::ratesOf;

constexpr UtcSeconds kContestDay = 1708128000;  // 2024-02-17 00:00 UTC

UtcSeconds at(int hour, int minute) { return kContestDay + hour * 3600 + minute * 60; }

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  std::array<int, 3> at(double x, double y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

std::array<int, 3> rgbOf(const std::string& hex) {
  return {std::stoi(hex.substr(1, 2), nullptr, 16), std::stoi(hex.substr(3, 2), nullptr, 16),
          std::stoi(hex.substr(5, 2), nullptr, 16)};
}

bool near(std::array<int, 3> a, std::array<int, 3> b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 24;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The SVG drawn by librsvg, as RGB pixels (binary PPM, read here).
Picture rendered(const std::string& svg, const std::string& name) {
  std::ofstream(name + ".svg", std::ios::binary) << svg;
  const std::string render = std::string(NORVEL_RSVG_CONVERT) + " -b white -o " + name + ".png " + name + ".svg";
  const std::string plain = std::string(NORVEL_IMAGEMAGICK_CONVERT) + " " + name + ".png -depth 8 " + name + ".ppm";
  Picture picture;
  if (std::system(render.c_str()) != 0 || std::system(plain.c_str()) != 0) return picture;
  const std::string ppm = slurp(name + ".ppm");
  int maxValue = 0, consumed = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &picture.width, &picture.height, &maxValue, &consumed) != 3 ||
      maxValue != 255)
    return {};
  const std::size_t start = static_cast<std::size_t>(consumed) + 1;  // one blank after the header
  picture.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(start), ppm.end());
  if (picture.rgb.size() < static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3)
    return {};
  return picture;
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
  ASSERT_EQ(picture.width, 960) << "rsvg-convert or convert failed";
  ASSERT_EQ(picture.height, 540);

  const ChartLayout layout = chartLayout(report);
  const std::vector<std::string> colours = bandColours(report);
  const double barHalf = layout.slotWidth() * 0.72 / 2;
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
  const rates::RateReport report = ratesOf(logged);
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
  const std::regex label(R"re(<text x="([0-9.]+)" y="[0-9.]+" text-anchor="middle" font-size="([0-9]+)" [^>]*class="(hour|date)">([^<]*)<)re");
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

  ASSERT_FALSE(report.breaks.empty());
  std::size_t shaded = 0;
  for (std::size_t at = svg.find("class=\"break\""); at != std::string::npos; at = svg.find("class=\"break\"", at + 1)) ++shaded;
  EXPECT_EQ(shaded, report.breaks.size());
  EXPECT_NE(svg.find("stroke-dasharray=\"6 4\" class=\"goal\""), std::string::npos);
  EXPECT_EQ(rendered(svg, "many-bands").width, 960);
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
