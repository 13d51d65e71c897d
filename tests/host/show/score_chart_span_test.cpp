// The score chart of logs of any span, read back from its SVG: the labels under the plot,
// the marks of the gaps the axis leaves out, the shading of the contest's breaks and the
// size its texts are shown at.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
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

constexpr UtcSeconds kHour = 3600, kDay = 24 * kHour;
constexpr UtcSeconds kContestDay = 1708128000;  // 2024-02-17 00:00 UTC

UtcSeconds at(int hour, int minute) { return kContestDay + hour * kHour + minute * 60; }

// QSOs every so many minutes from one moment to before another, the bands in turn.
void session(std::vector<Logged>& log, UtcSeconds from, UtcSeconds to, int minutes) {
  static const char* const bands[] = {"80", "40", "20", "15", "10", "160"};
  for (UtcSeconds t = from; t < to; t += minutes * 60)
    log.push_back({t, bands[log.size() % std::size(bands)], (log.empty() ? 0 : log.back().score) + 2});
}

// 12:02 to 11:52 the next day, with a break of 50 minutes at 17:02 and one of two hours
// from 02:52.
std::vector<Logged> oneContestDay() {
  std::vector<Logged> log;
  session(log, at(12, 2), at(17, 10), 10);
  session(log, at(17, 52), at(27, 0), 10);
  session(log, at(29, 2), at(36, 0), 10);
  return log;
}

// A week of days from 08:02 to 21:52, the nights off.
std::vector<Logged> weekWithNightsOff() {
  std::vector<Logged> log;
  for (int day = 0; day < 7; ++day) session(log, at(day * 24 + 8, 2), at(day * 24 + 22, 0), 10);
  return log;
}

// Three months of evenings every third day, the first with a break of 40 minutes, and no
// QSOs from the 40th day to the 62nd.
std::vector<Logged> threeMonths() {
  std::vector<Logged> log;
  session(log, at(18, 0), at(19, 0), 6);
  session(log, at(19, 34), at(21, 0), 6);
  for (int day = 3; day < 90; day += 3)
    if (day < 40 || day > 62) session(log, at(day * 24 + 18, 0), at(day * 24 + 21, 0), 6);
  return log;
}

// 12:01 to 12:10 and 12:45 to 12:59.
std::vector<Logged> oneHour() {
  std::vector<Logged> log;
  session(log, at(12, 1), at(12, 11), 1);
  session(log, at(12, 45), at(13, 0), 1);
  return log;
}

// A contest day and an hour more, and a day four weeks later, without a break in either: the
// hours either side of the gap are both 12.
std::vector<Logged> twoContestsApart() {
  std::vector<Logged> log;
  session(log, at(12, 0), at(37, 0), 12);
  session(log, at(28 * 24 + 12, 0), at(28 * 24 + 36, 0), 12);
  return log;
}

struct Span {
  const char* what;
  std::vector<Logged> (*log)();
  std::optional<UtcSeconds> contestStart;  // else the first QSO's time
  UtcSeconds unit;                         // a bar's time
  std::size_t axisBreaks;                  // gaps of over a day left out of the axis
  std::size_t shaded;                      // breaks, or their parts, inside the contest's 24 hours
  const char* firstDate;                   // under the first bar
};

const Span kSpans[] = {
    {"one contest day", oneContestDay, {}, kHour, 0, 2, "17 Feb"},
    // The contest is the fourth day: the nights before and after it are cut at its ends.
    {"a week with nights off", weekWithNightsOff, at(72, 0), kHour, 0, 2, "17 Feb"},
    // The first evening's break, and the gap after it up to the contest's end.
    {"three months", threeMonths, {}, kDay, 1, 2, "Feb"},
    {"QSOs in one hour", oneHour, {}, kHour, 0, 1, "17 Feb"},
    {"two contests four weeks apart", twoContestsApart, {}, kHour, 1, 0, "17 Feb"},
};

void PrintTo(const Span& span, std::ostream* out) { *out << span.what; }

struct Text {
  double x = 0;
  int size = 0;
  std::string attributes, content;
};

std::vector<Text> textsOf(const std::string& svg) {
  static const std::regex text(R"re(<text x="([-0-9.]+)" y="[-0-9.]+" text-anchor="\w+" font-size="([0-9]+)"([^>]*)>([^<]*)</text>)re");
  std::vector<Text> texts;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
    texts.push_back({std::stod((*it)[1]), std::stoi((*it)[2]), (*it)[3], (*it)[4]});
  return texts;
}

// Each rectangle of a class as its left edge and width.
std::vector<std::pair<double, double>> rectsOf(const std::string& svg, const std::string& pattern) {
  const std::regex rect(pattern);
  std::vector<std::pair<double, double>> rects;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it)
    rects.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  return rects;
}

class ChartOfASpan : public ::testing::TestWithParam<Span> {
 protected:
  void SetUp() override {
    rates::RateOptions options;
    options.start = GetParam().contestStart;
    report = ratesOf(GetParam().log(), options);
    svg = scoreChartSvg(report, title);
    layout = chartLayout(report, title);
    periodStart = GetParam().contestStart.value_or(*report.first);
  }
  ChartTitle title{"UA3XYZ", "NORVEL WW DX CONTEST", 2024};
  rates::RateReport report;
  std::string svg;
  ChartLayout layout;
  UtcSeconds periodStart = 0;
};

TEST_P(ChartOfASpan, LabelsNeverRepeatOrTouchSideBySide) {
  EXPECT_EQ(layout.axis.unit, GetParam().unit);
  std::map<std::string, std::vector<Text>> rows;
  static const std::regex row(R"re(class="(hour|date|day|month)")re");
  for (const Text& t : textsOf(svg)) {
    std::smatch name;
    if (std::regex_search(t.attributes, name, row)) rows[name[1]].push_back(t);
  }
  const std::string coarse = GetParam().unit == kDay ? "month" : "date";
  ASSERT_FALSE(rows[coarse].empty());
  EXPECT_EQ(rows[coarse].front().content, GetParam().firstDate);
  for (auto& [name, labels] : rows) {
    std::sort(labels.begin(), labels.end(), [](const Text& a, const Text& b) { return a.x < b.x; });
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const double half = labelWidth(labels[i].content, labels[i].size) / 2;
      EXPECT_GE(labels[i].x - half, 0) << name << " " << labels[i].content;
      EXPECT_LE(labels[i].x + half, layout.width) << name << " " << labels[i].content;
      if (i == 0) continue;
      const Text& before = labels[i - 1];
      EXPECT_NE(labels[i].content, before.content) << name << " at " << labels[i].x;
      EXPECT_GE(labels[i].x - half, before.x + labelWidth(before.content, before.size) / 2)
          << name << " " << before.content << " touches " << labels[i].content;
    }
  }
}

TEST_P(ChartOfASpan, GapsOverADayAreMarked) {
  const auto marks = rectsOf(svg, R"re(<g class="axis-break">\n<rect x="([0-9.]+)" y="[0-9.]+" width="([0-9.]+)")re");
  EXPECT_EQ(marks.size(), GetParam().axisBreaks);
  std::size_t overADay = 0;
  for (const rates::Break& gap : report.breaks) {
    if (gap.to - gap.from <= kDay) continue;
    ++overADay;
    const double from = xOf(layout, gap.from), to = xOf(layout, gap.to);
    const auto within = std::count_if(marks.begin(), marks.end(), [&](const auto& m) {
      return m.first >= from - 0.5 && m.first + m.second <= to + 0.5;
    });
    if (within == 1) continue;
    // Else the axis is in days and the gap's empty days keep their room.
    EXPECT_EQ(within, 0) << "gap from " << gap.from;
    ASSERT_EQ(layout.axis.unit, kDay) << "an hour's axis leaves out a gap of " << gap.minutes() << " minutes unmarked";
    const UtcSeconds emptyDays = (gap.to / kDay) - (gap.from / kDay) - 1;
    EXPECT_GE(to - from, static_cast<double>(emptyDays) * layout.slotWidth() - 0.01) << "gap from " << gap.from;
  }
  EXPECT_GE(overADay, GetParam().axisBreaks);
  // Each mark says how long its gap is, near enough to one of the gaps.
  static const std::regex length(R"(^([0-9]+) (hours|days)$)");
  std::size_t said = 0;
  for (const Text& t : textsOf(svg)) {
    if (t.attributes.find("class=\"gap\"") == std::string::npos) continue;
    ++said;
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(t.content, parts, length)) << t.content;
    const double seconds = std::stod(parts[1]) * (parts[2] == "days" ? kDay : kHour);
    EXPECT_TRUE(std::any_of(report.breaks.begin(), report.breaks.end(), [&](const rates::Break& b) {
      return std::abs(static_cast<double>(b.to - b.from) - seconds) <= (parts[2] == "days" ? kDay / 2 : kHour / 2);
    })) << t.content;
  }
  EXPECT_EQ(said, marks.size());
}

TEST_P(ChartOfASpan, ShadesBreaksOnlyInsideTheContestPeriod) {
  const UtcSeconds periodEnd = periodStart + kDay;
  std::vector<rates::Break> inside;
  for (const rates::Break& b : report.breaks)
    if (b.to > periodStart && b.from < periodEnd) inside.push_back({std::max(b.from, periodStart), std::min(b.to, periodEnd)});
  ASSERT_EQ(inside.size(), GetParam().shaded) << "the log is not as the case says";
  const auto shades = rectsOf(svg, R"re(<rect x="([0-9.]+)" y="[0-9.]+" width="([0-9.]+)"[^>]*class="break")re");
  ASSERT_EQ(shades.size(), inside.size());
  for (std::size_t i = 0; i < inside.size(); ++i) {
    const double from = xOf(layout, inside[i].from), to = xOf(layout, inside[i].to);
    EXPECT_NEAR(shades[i].first, from, 0.06) << "break " << i;
    EXPECT_NEAR(shades[i].second, std::max(to - from, 1.0), 0.11) << "break " << i;
  }
  EXPECT_EQ(svg.find(">break</text>") != std::string::npos, !inside.empty()) << "the legend's break";
}

// A text of size s in a viewBox w units wide, shown in a box d pixels wide, is s * d / w
// pixels high: on the score page on a phone 390 px wide (its box less the page's margins),
// shown 390 px wide, and on a wide screen.
TEST_P(ChartOfASpan, TextStaysReadableOnAPhoneAndAWideScreen) {
  std::smatch box;
  ASSERT_TRUE(std::regex_search(svg, box, std::regex(R"re(viewBox="0 0 ([0-9.]+) ([0-9.]+)")re")));
  const double viewBoxWidth = std::stod(box[1]);
  EXPECT_EQ(svg.find("scale("), std::string::npos) << "a scaled text would be smaller";
  const std::vector<Text> texts = textsOf(svg);
  ASSERT_GT(texts.size(), 10u);
  for (double shownWidth : {374.0, 390.0, 1920.0})
    for (const Text& t : texts)
      EXPECT_GE(t.size * shownWidth / viewBoxWidth, 12.0) << t.content << " shown " << shownWidth << " px wide";
}

TEST_P(ChartOfASpan, RendersAtItsViewBoxSize) {
  const testing::Picture picture = testing::rendered(svg, norvel::testing::caseName(GetParam().what));
  EXPECT_EQ(picture.width, layout.width) << "rsvg-convert or convert failed";
  EXPECT_EQ(picture.height, layout.height);
  EXPECT_NE(svg.find("viewBox=\"0 0 " + std::to_string(layout.width) + " " + std::to_string(layout.height) + "\""),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Spans, ChartOfASpan, ::testing::ValuesIn(kSpans), norvel::testing::ByWhat{});

}  // namespace
}  // namespace norvel::host::chart
