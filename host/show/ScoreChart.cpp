// The score chart drawn as SVG text; sizes are in pixels of a 960 x 540 picture.
#include "host/show/ScoreChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "text/Quantity.h"
#include "text/XmlText.h"

namespace norvel::host::chart {

namespace {

constexpr double kLeftMargin = 64, kRightMargin = 84, kTopMargin = 88, kBottomMargin = 64;
constexpr std::string_view kFont = "font-family=\"sans-serif\"";
constexpr std::string_view kBreakShade = "#000000";
constexpr std::string_view kBreakOpacity = "0.08";
constexpr double kLabelGap = 4;

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string printed = text;
  if (printed.ends_with(".0")) printed.resize(printed.size() - 2);
  return printed;
}

// A round step (1, 2 or 5 times a power of ten) that divides the axis into at most five.
long long axisStep(long long top) {
  long long step = 1;
  while (true) {
    for (long long factor : {1, 2, 5})
      if (step * factor * 5 >= top) return step * factor;
    step *= 10;
  }
}

long long axisMax(long long top) {
  const long long step = axisStep(std::max(top, 1LL));
  return (std::max(top, 1LL) + step - 1) / step * step;
}

std::string text(double x, double y, std::string_view anchor, int size, std::string_view content,
                 std::string_view extra = "") {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + std::string(anchor) +
         "\" font-size=\"" + std::to_string(size) + "\" " + std::string(extra) + ">" + xmlText(content) +
         "</text>\n";
}

std::string rect(double x, double y, double w, double h, std::string_view fill, std::string_view extra = "") {
  return "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(w) + "\" height=\"" + number(h) +
         "\" fill=\"" + std::string(fill) + "\" " + std::string(extra) + "/>\n";
}

std::string line(double x1, double y1, double x2, double y2, std::string_view stroke, double width) {
  return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" + number(y2) +
         "\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + number(width) + "\"/>\n";
}

std::string titleText(const rates::RateReport& report, const ChartTitle& title) {
  std::string heading = title.call.empty() ? std::string() : title.call + " \u2013 ";
  heading += title.contest.empty() ? std::string("Contest") : title.contest;
  if (title.year > 0) heading += " " + std::to_string(title.year);
  return heading + ": score " + std::to_string(report.finalScore) + ", " + quantity(report.qsos, "QSO");
}

}  // namespace

std::vector<std::string> bandColours(const rates::RateReport& report) {
  static constexpr std::string_view contest[] = {"#0072B2", "#56B4E9", "#009E73", "#E69F00", "#D55E00", "#CC79A7"};
  static_assert(std::size(contest) == std::size(kContestBands));
  std::vector<std::string> colours;
  for (const std::string& band : report.bands) {
    const auto known = std::find(std::begin(kContestBands), std::end(kContestBands), band);
    colours.emplace_back(known != std::end(kContestBands) ? contest[known - std::begin(kContestBands)]
                                                                 : kOtherBandsColour);
  }
  return colours;
}

double xOf(const ChartLayout& layout, const rates::RateReport& report, UtcSeconds t) {
  if (report.hours.empty()) return layout.plotLeft;
  const UtcSeconds hour = hourOf(t);
  // The slot of the clock hour, or of the first hour after it (a log of months lists only
  // the hours with QSOs).
  const auto at = std::lower_bound(report.hours.begin(), report.hours.end(), hour,
                                   [](const rates::HourRow& row, UtcSeconds h) { return row.start < h; });
  const double slot = static_cast<double>(at - report.hours.begin());
  const double within = at != report.hours.end() && at->start == hour ? static_cast<double>(t - hour) / 3600.0 : 0.0;
  return std::clamp(layout.plotLeft + layout.slotWidth() * (slot + within), layout.plotLeft, layout.plotRight);
}

ChartLayout chartLayout(const rates::RateReport& report, long long goalHighest) {
  ChartLayout layout;
  layout.plotLeft = kLeftMargin;
  layout.plotRight = layout.width - kRightMargin;
  layout.plotTop = kTopMargin;
  layout.plotBottom = layout.height - kBottomMargin;
  layout.slots = report.hours.size();
  int busiest = 0;
  long long highest = goalHighest;
  for (const rates::HourRow& row : report.hours) {
    busiest = std::max(busiest, row.qsos);
    highest = std::max(highest, row.scoreAtEnd);
  }
  layout.qsoAxisMax = static_cast<int>(axisMax(busiest));
  layout.scoreAxisMax = axisMax(highest);
  return layout;
}

double labelWidth(std::string_view label, int size) { return static_cast<double>(label.size()) * size * kCharWidth; }

namespace {

// Labels along the bottom, left to right, each where it leaves a gap to the one before:
// the first wanted label that fits is drawn, the rest of those too close are left out.
struct LabelRow {
  double nextFree = -1e9;
  bool fits(double centre, double width) const { return centre - width / 2 >= nextFree; }
  void take(double centre, double width) { nextFree = centre + width / 2 + kLabelGap; }
};

std::string scorePoints(const ChartLayout& at, const std::vector<std::pair<double, long long>>& points) {
  std::string text;
  const double plotHeight = at.plotBottom - at.plotTop;
  for (const auto& [x, score] : points) {
    const double y = at.plotBottom - plotHeight * static_cast<double>(score) / static_cast<double>(at.scoreAxisMax);
    text += (text.empty() ? "" : " ") + number(x) + "," + number(y);
  }
  return text;
}

// The legend: the contest bands that have QSOs, the other bands as one, then the lines.
std::string legendSvg(const rates::RateReport& report, const ChartLayout& at, const std::vector<std::string>& colours,
                      bool withGoal) {
  std::string svg;
  double legendX = at.plotLeft;
  const auto legendBox = [&](std::string_view fill, const std::string& label, std::string_view extra) {
    svg += rect(legendX, 48, 14, 14, fill, extra);
    svg += text(legendX + 19, 60, "start", 13, label, "fill=\"#222222\"");
    legendX += 20 + labelWidth(label, 13) + 18;
  };
  bool others = false;
  for (std::size_t column = 0; column < report.bands.size(); ++column) {
    if (report.bandTotals[column] == 0) continue;
    if (colours[column] == kOtherBandsColour) {
      others = true;
      continue;
    }
    legendBox(colours[column], report.bands[column] + " m", "class=\"legend-band\"");
  }
  if (others) legendBox(kOtherBandsColour, "other", "class=\"legend-band\"");
  if (!report.breaks.empty()) legendBox(kBreakShade, "break", "fill-opacity=\"" + std::string(kBreakOpacity) + "\"");
  svg += line(legendX, 55, legendX + 22, 55, kScoreLineColour, 2.5);
  svg += text(legendX + 28, 60, "start", 13, "score", "fill=\"#222222\"");
  if (withGoal) {
    legendX += 28 + labelWidth("score", 13) + 18;
    svg += "<line x1=\"" + number(legendX) + "\" y1=\"55\" x2=\"" + number(legendX + 22) + "\" y2=\"55\" stroke=\"" +
           std::string(kGoalLineColour) + "\" stroke-width=\"2\" stroke-dasharray=\"6 4\"/>\n";
    svg += text(legendX + 28, 60, "start", 13, "goal", "fill=\"#222222\"");
  }
  return svg;
}

// The breaks, shaded across the plot behind everything else in it.
std::string breaksSvg(const rates::RateReport& report, const ChartLayout& at) {
  std::string svg;
  for (const rates::Break& pause : report.breaks) {
    const double from = xOf(at, report, pause.from), to = xOf(at, report, pause.to);
    svg += rect(from, at.plotTop, std::max(to - from, 1.0), at.plotBottom - at.plotTop, kBreakShade,
                "fill-opacity=\"" + std::string(kBreakOpacity) + "\" class=\"break\"");
  }
  return svg;
}

// Grid and the left axis, in QSOs per hour; the right axis, in score.
std::string axesSvg(const ChartLayout& at) {
  std::string svg;
  const long long qsoStep = axisStep(at.qsoAxisMax);
  for (long long tick = 0; tick <= at.qsoAxisMax; tick += qsoStep) {
    const double y = at.qsoY(static_cast<double>(tick));
    svg += line(at.plotLeft, y, at.plotRight, y, tick == 0 ? "#555555" : "#DDDDDD", 1);
    svg += text(at.plotLeft - 8, y + 4, "end", 12, std::to_string(tick), "fill=\"#444444\"");
  }
  const double plotHeight = at.plotBottom - at.plotTop;
  const long long scoreStep = axisStep(at.scoreAxisMax);
  for (long long tick = 0; tick <= at.scoreAxisMax; tick += scoreStep) {
    const double y = at.plotBottom - plotHeight * static_cast<double>(tick) / static_cast<double>(at.scoreAxisMax);
    svg += text(at.plotRight + 8, y + 4, "start", 12, std::to_string(tick), "fill=\"#444444\"");
  }
  const double middle = (at.plotTop + at.plotBottom) / 2;
  svg += text(18, middle, "middle", 13, "QSOs per hour",
              "fill=\"#222222\" transform=\"rotate(-90 18 " + number(middle) + ")\"");
  svg += text(at.width - 14, middle, "middle", 13, "Score",
              "fill=\"#222222\" transform=\"rotate(90 " + number(at.width - 14) + " " + number(middle) + ")\"");
  return svg;
}

// The bars, 160 m at the bottom and the other bands together on top, with a thin white
// seam between segments.
std::string barsSvg(const rates::RateReport& report, const ChartLayout& at, const std::vector<std::string>& colours) {
  std::string svg;
  const double slot = at.slotWidth();
  const double barWidth = std::max(slot * 0.72, 1.0);
  for (std::size_t hour = 0; hour < report.hours.size(); ++hour) {
    const rates::HourRow& row = report.hours[hour];
    double stacked = 0;
    const auto segment = [&](int count, std::string_view colour) {
      if (count == 0) return;
      const double top = at.qsoY(stacked + count);
      svg += rect(at.slotCentre(hour) - barWidth / 2, top, barWidth, at.qsoY(stacked) - top, colour,
                  slot >= 6 ? "stroke=\"#FFFFFF\" stroke-width=\"0.6\"" : "");
      stacked += count;
    };
    int other = 0;
    for (std::size_t column = 0; column < row.perBand.size(); ++column) {
      if (colours[column] == kOtherBandsColour)
        other += row.perBand[column];
      else
        segment(row.perBand[column], colours[column]);
    }
    segment(other, kOtherBandsColour);
  }
  return svg;
}

// Hours along the bottom, every so many that labels do not touch, where that many divides
// the day (so midnight is one of them); a date under each midnight and under the first
// hour. A label that would still run into the one before (the hours of a long log are not
// evenly spaced) is left out.
std::string hourLabelsSvg(const rates::RateReport& report, const ChartLayout& at) {
  std::string svg;
  int every = 1;
  for (int divisor : {1, 2, 3, 4, 6, 8, 12, 24}) {
    every = divisor;
    if (at.slotWidth() * divisor >= labelWidth("00", kHourLabelSize) + kLabelGap) break;
  }
  LabelRow hours, dates;
  for (std::size_t hour = 0; hour < report.hours.size(); ++hour) {
    const std::string when = utcDateMinute(report.hours[hour].start);
    const std::string clock = when.substr(11, 2), day = when.substr(0, 10);
    const double x = at.slotCentre(hour);
    const double hourWidth = labelWidth(clock, kHourLabelSize), dateWidth = labelWidth(day, kHourLabelSize);
    if (std::stoi(clock) % every == 0 && hours.fits(x, hourWidth)) {
      hours.take(x, hourWidth);
      svg += text(x, at.plotBottom + 18, "middle", kHourLabelSize, clock, "fill=\"#444444\" class=\"hour\"");
    }
    if ((hour == 0 || clock == "00") && dates.fits(x, dateWidth)) {
      dates.take(x, dateWidth);
      svg += text(x, at.plotBottom + 34, "middle", kHourLabelSize, day, "fill=\"#444444\" class=\"date\"");
    }
  }
  svg += text((at.plotLeft + at.plotRight) / 2, at.height - 10, "middle", 13, "Hour (UTC)", "fill=\"#222222\"");
  return svg;
}

// The goal's score, dashed, under this run's: the score at the end of each hour, from
// nothing at the start of the first.
std::string scoreLinesSvg(const rates::RateReport& report, const ChartLayout& at, const std::vector<ScorePoint>& goal) {
  if (report.hours.empty())
    return text((at.plotLeft + at.plotRight) / 2, (at.plotTop + at.plotBottom) / 2, "middle", 16, "No QSOs",
                "fill=\"#444444\"");
  std::string svg;
  if (!goal.empty()) {
    std::vector<std::pair<double, long long>> points;
    for (const ScorePoint& p : goal) points.emplace_back(xOf(at, report, p.time), p.score);
    svg += "<polyline points=\"" + scorePoints(at, points) + "\" fill=\"none\" stroke=\"" +
           std::string(kGoalLineColour) + "\" stroke-width=\"2\" stroke-dasharray=\"6 4\" class=\"goal\"/>\n";
  }
  std::vector<std::pair<double, long long>> points{{at.plotLeft, 0}};
  for (std::size_t hour = 0; hour < report.hours.size(); ++hour)
    points.emplace_back(at.plotLeft + at.slotWidth() * static_cast<double>(hour + 1), report.hours[hour].scoreAtEnd);
  const std::string line = scorePoints(at, points);
  svg += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"5\" "
         "stroke-linejoin=\"round\"/>\n";
  svg += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"" + std::string(kScoreLineColour) +
         "\" stroke-width=\"2.5\" stroke-linejoin=\"round\"/>\n";
  return svg;
}

}  // namespace

std::string scoreChartSvg(const rates::RateReport& report, const ChartTitle& title,
                          const std::vector<ScorePoint>& goal) {
  long long goalHighest = 0;
  for (const ScorePoint& p : goal) goalHighest = std::max(goalHighest, p.score);
  const ChartLayout at = chartLayout(report, goalHighest);
  const std::vector<std::string> colours = bandColours(report);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(at.width) +
                    "\" height=\"" + std::to_string(at.height) + "\" viewBox=\"0 0 " + std::to_string(at.width) + " " +
                    std::to_string(at.height) + "\" " + std::string(kFont) + ">\n";
  const std::string heading = titleText(report, title);
  svg += "<title>" + xmlText(heading) + "</title>\n";
  svg += rect(0, 0, at.width, at.height, "#FFFFFF");
  svg += text(at.width / 2.0, 30, "middle", 18, heading, "font-weight=\"bold\" fill=\"#222222\"");
  svg += legendSvg(report, at, colours, !goal.empty());
  svg += breaksSvg(report, at);
  svg += axesSvg(at);
  svg += barsSvg(report, at, colours);
  svg += hourLabelsSvg(report, at);
  svg += scoreLinesSvg(report, at, goal);
  svg += line(at.plotLeft, at.plotTop, at.plotLeft, at.plotBottom, "#555555", 1);
  svg += line(at.plotRight, at.plotTop, at.plotRight, at.plotBottom, "#555555", 1);
  return svg + "</svg>\n";
}

}  // namespace norvel::host::chart
