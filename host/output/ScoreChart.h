// The contest at a glance as one self-contained SVG picture: QSOs per hour stacked by
// band, and the score as it grew on a second axis.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/output/Rates.h"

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

ChartLayout chartLayout(const rates::RateReport& report);

// The bands' colours by RateReport::bands, from the Okabe-Ito palette, which colour-blind
// readers tell apart: each contest band has its own, other bands take the rest in turn.
std::vector<std::string> bandColours(const rates::RateReport& report);
inline constexpr std::string_view kScoreLineColour = "#000000";

// Text for XML character data and attribute values; control characters that XML 1.0
// cannot carry are left out.
std::string xmlEscaped(std::string_view text);

// The SVG document: no scripts, no external files, generic font families only.
std::string scoreChartSvg(const rates::RateReport& report, const ChartTitle& title);

}  // namespace norvel::host::chart
