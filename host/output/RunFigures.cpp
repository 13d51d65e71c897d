#include "host/output/RunFigures.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "host/HostRun.h"
#include "host/files/TextFile.h"
#include "host/files/Utf8Path.h"
#include "host/output/ScoreChart.h"
#include "host/output/RatesJson.h"
#include "text/Text.h"

namespace norvel::host {

std::vector<rates::PlayedQso> playedQsos(const RunResult& run) {
  std::vector<long long> scores(run.played.size());
  long long score = 0;
  auto asked = run.scores.rbegin();
  for (std::size_t i = scores.size(); i-- > 0;) {
    for (; asked != run.scores.rend() && asked->place >= i; ++asked) {
      if (asked->place == i) score = asked->score;
    }
    scores[i] = score;
  }
  std::vector<rates::PlayedQso> played;
  played.reserve(run.played.size());
  for (std::size_t i = 0; i < run.played.size(); ++i) {
    const Qso& q = run.played[i];
    if (q.callStatus == kDuplicate) continue;
    played.push_back({rates::utcSecondsFromDayCount(q.time.dayCount), std::string(q.band), scores[i]});
  }
  return played;
}

rates::RateReport rateReport(const Options& o, const RunResult& run) {
  rates::RateOptions options;
  options.breakMinutes = o.breakMinutes;
  return rates::computeRates(playedQsos(run), options);
}

void writeChart(const Options& o, const RunResult& run) {
  const std::optional<SummaryTitle> title = summaryTitle(run.summary);
  if (!title) throw std::runtime_error("the plug-in's summary is not laid out as expected:\n" + run.summary);
  const std::string svg =
      chart::scoreChartSvg(rateReport(o, run), {title->call, title->contest, title->year});
  std::ofstream file(utf8Path(o.chartFile), std::ios::binary | std::ios::trunc);
  file << svg;
  file.close();
  if (!file) throw FileError("cannot write the chart " + o.chartFile);
}

void addRunFigures(const Options& o, const RunResult& reported, std::string& out) {
  if (!wantsHourScores(o)) return;
  // A report run asks for no score between its QSOs (each result writes the report): the
  // figures come from a run of the same log without the report.
  // The QSOs of a run point into its list, which must live as long as they are read.
  std::optional<ScoredLog> plain;
  if (o.report) {
    Options without = o;
    without.report = false;
    std::string notes;
    plain = scoreLogFile(without, notes);
  }
  const RunResult& run = plain ? plain->played : reported;
  if (!o.chartFile.empty()) writeChart(o, run);
  if (!o.rates) return;
  const rates::RateReport report = rateReport(o, run);
  if (o.json) {
    // The summary's JSON is one object; the rates are its last member, printed alike.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(out);
    json["rates"] = rates::toJson(report);
    out = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return;
  }
  out += "\n" + rates::rateTable(report);
}

}  // namespace norvel::host
