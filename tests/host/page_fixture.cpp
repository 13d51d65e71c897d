// The page server as the live run drives it, for the browser test: prints the page's URL,
// then pushes a snapshot for every "push SCORE" line on standard input, until "quit".
#include <iostream>
#include <string>
#include <vector>

#include "host/show/ScoreChart.h"
#include "host/live/serve/PageServer.h"
#include "tests/host/PlayedQsos.h"

namespace {

using namespace norvel::host;

// A contest of score QSOs, one every four minutes, round the bands.
serve::PageSnapshot snapshotAt(long long score) {
  std::vector<testing::Logged> played;
  const UtcSeconds start = 1708171200;  // 2024-02-17 12:00
  const char* bands[] = {"20", "40", "15", "80", "10", "160"};
  serve::PageSnapshot s;
  s.call = "UA3XYZ";
  s.contest = "NORVEL WW DX <b>&amp;</b>";  // markup in a text must show as text
  s.bands = {{"160", 0, 0, 0}, {"80", 0, 0, 0}, {"40", 0, 0, 0}, {"20", 0, 0, 0}, {"15", 0, 0, 0}, {"10", 0, 0, 0}};
  s.total = {"Total", 0, 0, 0};
  for (long long i = 0; i < score; ++i) {
    const std::size_t band = static_cast<std::size_t>(i % 6);
    played.push_back({start + i * 240, bands[band], i + 1});
    for (BandNumbers& b : s.bands)
      if (b.band == bands[band]) {
        ++b.qsos;
        b.points += 2;
        if (i % 3 == 0) ++b.multipliers;
      }
    ++s.total.qsos;
    s.total.points += 2;
    if (i % 3 == 0) ++s.total.multipliers;
  }
  s.score = score;
  s.utcSeconds = played.empty() ? start : played.back().time;
  const rates::RateReport report = testing::ratesOf(played);
  s.rateLines = {rates::rateLine(report)};
  s.chartSvg = chart::scoreChartSvg(report, {s.call, "NORVEL WW DX CONTEST", 2024});
  return s;
}

}  // namespace

int main() {
  serve::PageServer server({"127.0.0.1", 0});
  server.update(snapshotAt(40));
  std::cout << "http://127.0.0.1:" << server.port() << "/" << std::endl;
  for (std::string line; std::getline(std::cin, line) && line != "quit";) {
    if (line.starts_with("push ")) {
      server.update(snapshotAt(std::stoll(line.substr(5))));
      std::cout << "pushed" << std::endl;
    }
  }
  return 0;
}
