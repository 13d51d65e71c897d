// The contest at a glance as one self-contained SVG picture: QSOs per hour stacked by
// band, and the score as it grew on a second axis.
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

// Where things are drawn, in the picture's pixels; the bars' slots are the report's hours.
struct ChartLayout {
  int width = 960, height = 540;
  double plotLeft = 0, plotRight = 0, plotTop = 0, plotBottom = 0;
  std::size_t slots = 0;
  int qsoAxisMax = 1;          // QSOs per hour at the top of the plot
  long long scoreAxisMax = 1;  // the score at the top of the plot

  double slotWidth() const { return (plotRight - plotLeft) / static_cast<double>(slots ? slots : 1); }
  double slotCentre(std::size_t slot) const { return plotLeft + slotWidth() * (static_cast<double>(slot) + 0.5); }
  // The height of a count of QSOs on the left axis.
  double qsoY(double qsos) const { return plotBottom - (plotBottom - plotTop) * qsos / qsoAxisMax; }
};

// The score axis reaches the goal's highest score too.
ChartLayout chartLayout(const rates::RateReport& report, long long goalHighest = 0);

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
inline constexpr int kHourLabelSize = 12;

// A score at a moment, for the goal's line.
struct ScorePoint {
  UtcSeconds time = 0;
  long long score = 0;
};

// Where a moment falls along the hours' axis: in the slot of its clock hour, by its minutes.
double xOf(const ChartLayout& layout, const rates::RateReport& report, UtcSeconds t);

// The SVG document: no scripts, no external files, generic font families only. Every text
// from the log is made valid XML (text/XmlText.h). The hour labels have class "hour", the
// dates under them "date", the breaks' shading "break", the goal's dashed line "goal".
std::string scoreChartSvg(const rates::RateReport& report, const ChartTitle& title,
                          const std::vector<ScorePoint>& goal = {});

}  // namespace norvel::host::chart
