// Snapshots of a score for the page server's tests.
#pragma once

#include <string>

#include "host/show/ScorePage.h"

namespace norvel::host::test {

// chartBytes: the chart's size, grown with a comment (a viewer's stream fills up faster).
inline serve::PageSnapshot snapshotWith(long long score, std::string call = "UA3XYZ", std::size_t chartBytes = 0) {
  serve::PageSnapshot s;
  s.call = std::move(call);
  s.contest = "NORVEL WW DX CONTEST";
  s.bands = {{"160", 2, 5, 2}, {"80", 3, 7, 3}, {"20", 10, 28, 9}};
  s.total = {"Total", 15, 40, 14};
  s.score = score;
  s.utcSeconds = 1708171679;
  s.chartSvg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
               "<rect x=\"1\" y=\"1\" width=\"5\" height=\"5\" fill=\"#0072B2\"/></svg>\n";
  if (chartBytes > s.chartSvg.size())
    s.chartSvg.insert(s.chartSvg.size() - 7, "<!--" + std::string(chartBytes - s.chartSvg.size(), 'x') + "-->");
  return s;
}

}  // namespace norvel::host::test
