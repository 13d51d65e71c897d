// The contest at a glance as one self-contained SVG picture: QSOs per hour (per day for a
// long log) stacked by band, and the score as it grew on a second axis.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/show/Rates.h"

namespace norvel::host::chart {

struct ChartTitle {
  std::string call;     // the own station
  std::string contest;  // "NORVEL WW DX CONTEST"
  int year = 0;         // the contest's
};

// The picture scales with its box: sizes are in units of a viewBox kChartWidth wide, and
// every text is kTextSize of them, which stays 12 px or more down to a box kNarrowestBox px
// wide (the score page's on a phone 390 px wide, less its margins).
inline constexpr int kChartWidth = 960;
inline constexpr int kNarrowestBox = 374;
inline constexpr int kTextSize = (12 * kChartWidth + kNarrowestBox - 1) / kNarrowestBox;

// A bar's time: an hour, or a day in a long log.
struct TimeSlot {
  UtcSeconds start = 0;
  std::vector<int> perBand;     // by RateReport::bands
  int qsos = 0;
  long long scoreAtEnd = 0;
  std::size_t breaksBefore = 0;  // axis breaks left of the slot
};

// The bottom axis: runs of consecutive slots, each run apart from the next by a break in the
// axis that stands for a gap between QSOs of more than a day (a week, on an axis of days), so
// that a log of months keeps bars wide enough to see and its gaps in sight.
struct TimeAxis {
  UtcSeconds unit = 3600;
  std::vector<TimeSlot> slots;
  std::vector<rates::Break> gaps;  // those the axis breaks stand for, in time order
};
TimeAxis timeAxis(const rates::RateReport& report);

// Where things are drawn, in the viewBox's units.
struct ChartLayout {
  int width = kChartWidth, height = 0;
  double plotLeft = 0, plotRight = 0, plotTop = 0, plotBottom = 0;
  double headerTop = 0;  // the legend's first row
  TimeAxis axis;
  int qsoAxisMax = 1;          // QSOs per slot at the top of the plot
  long long scoreAxisMax = 1;  // the score at the top of the plot

  double slotWidth() const;
  double slotLeft(std::size_t slot) const;
  double slotCentre(std::size_t slot) const { return slotLeft(slot) + slotWidth() / 2; }
  double barWidth() const;
  // The height of a count of QSOs on the left axis, and of a score on the right one.
  double qsoY(double qsos) const { return plotBottom - (plotBottom - plotTop) * qsos / qsoAxisMax; }
  double scoreY(double score) const;
};

// A score at a moment, for the goal's line.
struct ScorePoint {
  UtcSeconds time = 0;
  long long score = 0;
};

// The layout that scoreChartSvg draws with the same arguments (the title and the legend take
// as many rows as they need).
ChartLayout chartLayout(const rates::RateReport& report, const ChartTitle& title,
                        const std::vector<ScorePoint>& goal = {});
inline constexpr double kAxisBreakWidth = 48;

// A label's width in the picture: a character of a sans-serif face is at most this many
// font sizes wide for digits and dates (0.556 in the common faces), with room to spare.
inline constexpr double kCharWidth = 0.6;
double labelWidth(std::string_view label, int size);

// The bands' colours by RateReport::bands, from the Okabe-Ito palette, which colour-blind
// readers tell apart: each contest band has its own, every other band the one of "other".
std::vector<std::string> bandColours(const rates::RateReport& report);
inline constexpr std::string_view kScoreLineColour = "#000000";
inline constexpr std::string_view kOtherBandsColour = "#999999";
inline constexpr std::string_view kGoalLineColour = "#333333";

// Where a moment falls along the bottom axis: in its slot by the time into it, in an axis
// break by the time into the gap.
double xOf(const ChartLayout& layout, UtcSeconds t);

// The SVG document: no scripts, no external files, generic font families only. Every text
// from the log is made valid XML (text/XmlText.h). The labels under the plot have class
// "hour" and "date" (on an axis of days "day" and "month"), each row never the same text
// twice side by side; an axis break is a group of class "axis-break" with its gap's length
// (class "gap"); the breaks inside the contest's period (the 24 hours up to the end the
// report projects to) are shaded, class "break"; the goal's dashed line has class "goal".
std::string scoreChartSvg(const rates::RateReport& report, const ChartTitle& title,
                          const std::vector<ScorePoint>& goal = {});

}  // namespace norvel::host::chart
