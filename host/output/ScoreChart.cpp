// The score chart drawn as SVG text; sizes are in pixels of a 960 x 540 picture.
#include "host/output/ScoreChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace norvel::host::chart {

namespace {

constexpr double kLeftMargin = 64, kRightMargin = 84, kTopMargin = 88, kBottomMargin = 64;
constexpr std::string_view kFont = "font-family=\"sans-serif\"";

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
         "\" font-size=\"" + std::to_string(size) + "\" " + std::string(extra) + ">" + xmlEscaped(content) +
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
  return heading + ": score " + std::to_string(report.finalScore) + ", " + std::to_string(report.qsos) + " QSOs";
}

}  // namespace

std::vector<std::string> bandColours(const rates::RateReport& report) {
  static constexpr std::string_view contest[] = {"#0072B2", "#56B4E9", "#009E73", "#E69F00", "#D55E00", "#CC79A7"};
  static constexpr std::string_view others[] = {"#F0E442", "#999999"};
  std::vector<std::string> colours;
  std::size_t other = 0;
  for (const std::string& band : report.bands) {
    const auto known = std::find(std::begin(rates::kContestBands), std::end(rates::kContestBands), band);
    if (known != std::end(rates::kContestBands))
      colours.emplace_back(contest[known - std::begin(rates::kContestBands)]);
    else
      colours.emplace_back(others[other++ % std::size(others)]);
  }
  return colours;
}

std::string xmlEscaped(std::string_view raw) {
  std::string escaped;
  for (char c : raw) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') escaped += c;
    }
  }
  return escaped;
}

ChartLayout chartLayout(const rates::RateReport& report) {
  ChartLayout layout;
  layout.plotLeft = kLeftMargin;
  layout.plotRight = layout.width - kRightMargin;
  layout.plotTop = kTopMargin;
  layout.plotBottom = layout.height - kBottomMargin;
  layout.slots = report.hours.size();
  int busiest = 0;
  long long highest = 0;
  for (const rates::HourRow& row : report.hours) {
    busiest = std::max(busiest, row.qsos);
    highest = std::max(highest, row.scoreAtEnd);
  }
  layout.qsoAxisMax = static_cast<int>(axisMax(busiest));
  layout.scoreAxisMax = axisMax(highest);
  return layout;
}

std::string scoreChartSvg(const rates::RateReport& report, const ChartTitle& title) {
  const ChartLayout at = chartLayout(report);
  const std::vector<std::string> colours = bandColours(report);
  const double plotHeight = at.plotBottom - at.plotTop;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(at.width) +
                    "\" height=\"" + std::to_string(at.height) + "\" viewBox=\"0 0 " + std::to_string(at.width) + " " +
                    std::to_string(at.height) + "\" " + std::string(kFont) + ">\n";
  const std::string heading = titleText(report, title);
  svg += "<title>" + xmlEscaped(heading) + "</title>\n";
  svg += rect(0, 0, at.width, at.height, "#FFFFFF");
  svg += text(at.width / 2.0, 30, "middle", 18, heading, "font-weight=\"bold\" fill=\"#222222\"");

  // The legend: the bands that have QSOs, then the score line.
  double legendX = at.plotLeft;
  for (std::size_t column = 0; column < report.bands.size(); ++column) {
    if (report.bandTotals[column] == 0) continue;
    svg += rect(legendX, 48, 14, 14, colours[column]);
    svg += text(legendX + 19, 60, "start", 13, report.bands[column] + " m", "fill=\"#222222\"");
    legendX += 72;
  }
  svg += line(legendX, 55, legendX + 22, 55, kScoreLineColour, 2.5);
  svg += text(legendX + 28, 60, "start", 13, "score", "fill=\"#222222\"");

  // Grid and the left axis, in QSOs per hour.
  const long long qsoStep = axisStep(at.qsoAxisMax);
  for (long long tick = 0; tick <= at.qsoAxisMax; tick += qsoStep) {
    const double y = at.qsoY(static_cast<double>(tick));
    svg += line(at.plotLeft, y, at.plotRight, y, tick == 0 ? "#555555" : "#DDDDDD", 1);
    svg += text(at.plotLeft - 8, y + 4, "end", 12, std::to_string(tick), "fill=\"#444444\"");
  }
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

  // The bars, 160 m at the bottom, with a thin white seam between bands.
  const double slot = at.slotWidth();
  const double barWidth = std::max(slot * 0.72, 1.0);
  for (std::size_t hour = 0; hour < report.hours.size(); ++hour) {
    const rates::HourRow& row = report.hours[hour];
    double stacked = 0;
    for (std::size_t column = 0; column < row.perBand.size(); ++column) {
      if (row.perBand[column] == 0) continue;
      const double top = at.qsoY(stacked + row.perBand[column]);
      svg += rect(at.slotCentre(hour) - barWidth / 2, top, barWidth, at.qsoY(stacked) - top, colours[column],
                  slot >= 6 ? "stroke=\"#FFFFFF\" stroke-width=\"0.6\"" : "");
      stacked += row.perBand[column];
    }
  }

  // Hours along the bottom, every so many that labels do not touch, where that many
  // divides the day (so midnight is one of them); a date under each midnight and under
  // the first hour.
  int every = 1;
  for (int divisor : {1, 2, 3, 4, 6, 8, 12, 24}) {
    every = divisor;
    if (slot * divisor >= 26) break;
  }
  for (std::size_t hour = 0; hour < report.hours.size(); ++hour) {
    const std::string when = rates::utcDateMinute(report.hours[hour].start);
    const bool midnight = when.substr(11, 2) == "00";
    if (std::stoi(when.substr(11, 2)) % every == 0)
      svg += text(at.slotCentre(hour), at.plotBottom + 18, "middle", 12, when.substr(11, 2), "fill=\"#444444\"");
    if (hour == 0 || midnight)
      svg += text(at.slotCentre(hour), at.plotBottom + 34, "middle", 12, when.substr(0, 10), "fill=\"#444444\"");
  }
  svg += text((at.plotLeft + at.plotRight) / 2, at.height - 10, "middle", 13, "Hour (UTC)", "fill=\"#222222\"");

  // The score at the end of each hour, from nothing at the start of the first.
  if (!report.hours.empty()) {
    std::string points = number(at.plotLeft) + "," + number(at.plotBottom);
    for (std::size_t hour = 0; hour < report.hours.size(); ++hour) {
      const double y = at.plotBottom - plotHeight * static_cast<double>(report.hours[hour].scoreAtEnd) /
                                           static_cast<double>(at.scoreAxisMax);
      points += " " + number(at.plotLeft + slot * static_cast<double>(hour + 1)) + "," + number(y);
    }
    svg += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"5\" "
           "stroke-linejoin=\"round\"/>\n";
    svg += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + std::string(kScoreLineColour) +
           "\" stroke-width=\"2.5\" stroke-linejoin=\"round\"/>\n";
  } else {
    svg += text((at.plotLeft + at.plotRight) / 2, middle, "middle", 16, "No QSOs", "fill=\"#444444\"");
  }
  svg += line(at.plotLeft, at.plotTop, at.plotLeft, at.plotBottom, "#555555", 1);
  svg += line(at.plotRight, at.plotTop, at.plotRight, at.plotBottom, "#555555", 1);
  return svg + "</svg>\n";
}

}  // namespace norvel::host::chart
