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

std::vector<rates::PlayedQso> playedQsos(const std::vector<QsoCheck>& checks) {
  std::vector<rates::PlayedQso> played;
  played.reserve(checks.size());
  long long score = 0;
  for (const QsoCheck& c : checks) {
    if (c.scoreAfter) score = *c.scoreAfter;
    if (c.callStatus == kDuplicate) continue;
    played.push_back({rates::utcSecondsFromDayCount(c.time.dayCount), c.band, score});
  }
  return played;
}

rates::RateReport rateReport(const Options& o, const std::vector<QsoCheck>& checks) {
  rates::RateOptions options;
  options.breakMinutes = o.breakMinutes;
  return rates::computeRates(playedQsos(checks), options);
}

std::optional<SummaryTitle> summaryTitle(const std::string& summary) {
  // "   NORVEL WW DX CONTEST  2024 \r\n      Contestant: UA3XYZ\r\n..."
  const std::size_t firstEnd = summary.find('\n');
  const std::string_view first = trimmed(std::string_view(summary).substr(0, firstEnd));
  const std::size_t yearAt = first.find_last_of(' ');
  const std::size_t callAt = summary.find("Contestant: ");
  if (firstEnd == std::string::npos || yearAt == std::string_view::npos || callAt == std::string::npos) return std::nullopt;
  SummaryTitle title;
  title.contest = std::string(trimmed(first.substr(0, yearAt)));
  try {
    title.year = std::stoi(std::string(first.substr(yearAt + 1)));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const std::size_t callEnd = summary.find_first_of("\r\n", callAt);
  title.call = std::string(trimmed(std::string_view(summary).substr(callAt + 12, callEnd - callAt - 12)));
  return title;
}

void writeChart(const Options& o, const RunResult& run) {
  const std::optional<SummaryTitle> title = summaryTitle(run.summary);
  if (!title) throw std::runtime_error("the plug-in's summary is not laid out as expected:\n" + run.summary);
  const std::string svg =
      chart::scoreChartSvg(rateReport(o, run.checks), {title->call, title->contest, title->year});
  std::ofstream file(utf8Path(o.chartFile), std::ios::binary | std::ios::trunc);
  file << svg;
  file.close();
  if (!file) throw FileError("cannot write the chart " + o.chartFile);
}

void addRunFigures(const Options& o, const RunResult& reported, std::string& out) {
  if (!wantsScoreEach(o)) return;
  // A report run asks for no score between its QSOs (each result writes the report): the
  // figures come from a run of the same log without the report.
  std::optional<RunResult> plain;
  if (o.report) {
    Options without = o;
    without.report = false;
    std::string notes;
    plain = scoreLogFile(without, notes).played;
  }
  const RunResult& run = plain ? *plain : reported;
  if (!o.chartFile.empty()) writeChart(o, run);
  if (!o.rates) return;
  const rates::RateReport report = rateReport(o, run.checks);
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
