// The score chart as a real SVG renderer draws it: librsvg's rsvg-convert makes the PNG,
// ImageMagick turns it into plain pixels, and the bars are looked for where the hours are.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/output/ScoreChart.h"
#include "tests/support/CaseName.h"

namespace norvel::host::chart {
namespace {

using rates::PlayedQso;

constexpr rates::UtcSeconds kContestDay = 1708128000;  // 2024-02-17 00:00 UTC

rates::UtcSeconds at(int hour, int minute) { return kContestDay + hour * 3600 + minute * 60; }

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
  std::vector<PlayedQso> qsos = [] {
    std::vector<PlayedQso> list;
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
  rates::RateReport report = rates::computeRates(qsos);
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

  // Text from the log must not break the document: the renderer refuses bad XML.
  const ChartTitle odd{"A<&>\"'B", "X & Y", 2024};
  const std::string escapedSvg = scoreChartSvg(report, odd);
  EXPECT_NE(escapedSvg.find("A&lt;&amp;&gt;&quot;&apos;B"), std::string::npos);
  EXPECT_EQ(rendered(escapedSvg, "escaped").width, 960);
}

TEST_F(ScoreChart, AnEmptyLogIsAnEmptyChartThatStillRenders) {
  const rates::RateReport none = rates::computeRates({});
  const std::string svg = scoreChartSvg(none, title);
  EXPECT_NE(svg.find("No QSOs"), std::string::npos);
  EXPECT_EQ(rendered(svg, "empty").width, 960);
}

struct EscapeCase {
  const char* what;
  const char* raw;
  const char* escaped;
};

class XmlText : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(XmlText, IsEscaped) { EXPECT_EQ(xmlEscaped(GetParam().raw), GetParam().escaped); }

INSTANTIATE_TEST_SUITE_P(Values, XmlText,
                         ::testing::Values(EscapeCase{"plain", "DL1ABC", "DL1ABC"},
                                           EscapeCase{"markup", "<b>&amp;", "&lt;b&gt;&amp;amp;"},
                                           EscapeCase{"quotes", "\"'", "&quot;&apos;"},
                                           EscapeCase{"control characters dropped", "a\x01\x1b" "b\tc", "ab\tc"},
                                           EscapeCase{"UTF-8 kept", "Z\xc3\xbcrich", "Z\xc3\xbcrich"}),
                         norvel::testing::ByWhat{});

}  // namespace
}  // namespace norvel::host::chart
