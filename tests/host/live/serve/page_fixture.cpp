// The page server as the live run drives it, for the browser test: prints the page's URL and
// "score SCORE" of the contest it shows, then for every "push QSOS" line on standard input
// pushes the snapshot of a contest of that many QSOs and prints its score, until "quit".
#include <iostream>
#include <string>
#include <vector>

#include "host/live/PageFigures.h"
#include "host/live/serve/PageServer.h"
#include "host/show/ScoreChart.h"

namespace {

using namespace norvel::host;

// A QSO every four minutes round the bands from 2024-02-17 12:00, each country new on its
// first band, and after every eighth QSO its duplicate; every QSO 2 points, a multiplier 1.
// Two calls stand for what a log may hold: markup, and a call too long for a phone's row.
serve::PageSnapshot snapshotOf(long long counted) {
  const char* bands[] = {"20", "40", "15", "80", "10", "160"};
  const char* countries[] = {"DL", "HA", "I", "SP", "OK", "UA", "F", "G", "EA", "SV", "OH"};
  serve::PageSnapshot s;
  s.call = "UA3XYZ";
  s.contest = "NORVEL WW DX <b>&amp;</b>";  // markup in a text must show as text
  s.bands = {{"160", 0, 0, 0}, {"80", 0, 0, 0}, {"40", 0, 0, 0}, {"20", 0, 0, 0}, {"15", 0, 0, 0}, {"10", 0, 0, 0}};
  s.total = {"Total", 0, 0, 0};

  QsoList qsos;
  std::vector<std::uint32_t> order;
  Played played;
  follow::LiveRates live;
  follow::MissingBands missing;
  const auto play = [&](const std::string& call, const char* band, const char* country, UtcSeconds t, int status) {
    Qso q;
    q.time = {25569.0 + static_cast<double>(t) / 86400.0, kOleDateValid};
    q.call = call;
    q.band = band;
    q.country = country;
    q.callStatus = status;
    q.exchangeValid = true;
    order.push_back(static_cast<std::uint32_t>(qsos.size()));
    qsos.add(q);
    played.answers.push_back(answer::of(status, true));
    played.scores.push_back({order.size() - 1, static_cast<int>(s.total.points + s.total.multipliers)});
    live.add(q, s.total.points + s.total.multipliers);
    missing.add(q);
  };
  for (long long i = 0; i < counted; ++i) {
    const char* band = bands[i % 6];
    const char* country = countries[i % 11];
    const bool newOne = i < 66;  // each country's first QSO on each band
    std::string call = std::string(country) + std::to_string(i % 10) + "AB" + static_cast<char>('A' + i % 26);
    if (i == counted - 3) call = "<img src=x onerror=alert(1)>";
    if (i == counted - 5) call = "3DA0/DL1ABCDEFGHIJKLMNOP/MM";
    for (BandNumbers& b : s.bands)
      if (b.band == band) {
        ++b.qsos;
        b.points += 2;
        b.multipliers += newOne;
      }
    ++s.total.qsos;
    s.total.points += 2;
    s.total.multipliers += newOne;
    const UtcSeconds t = 1708171200 + i * 240;
    play(call, band, country, t, newOne ? norvel::kNewMultiplier : norvel::kOrdinaryQso);
    if (i % 8 == 7) play(call, band, country, t + 60, norvel::kDuplicate);
  }
  s.score = s.total.points + s.total.multipliers;
  s.utcSeconds = 1799050800;  // 2027-01-04 08:20: the log is replayed
  s.played = follow::playedFigures(qsos, order, played, live, missing);
  const rates::RateReport report = rates::computeRates(PlayedList(qsos, order, played.answers), played.scores);
  s.chartSvg = chart::scoreChartSvg(report, {s.call, "NORVEL WW DX CONTEST", 2024});
  return s;
}

}  // namespace

int main() {
  serve::PageServer server({"127.0.0.1", 0});
  const auto push = [&server](long long qsos) {
    serve::PageSnapshot s = snapshotOf(qsos);
    const long long score = s.score;
    server.update(std::move(s));
    return "score " + std::to_string(score);
  };
  const std::string first = push(40);
  std::cout << "http://127.0.0.1:" << server.port() << "/\n" << first << std::endl;
  for (std::string line; std::getline(std::cin, line) && line != "quit";) {
    if (line.starts_with("push ")) std::cout << push(std::stoll(line.substr(5))) << std::endl;
  }
  return 0;
}
