#include "host/app/RunFigures.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "host/app/HostRun.h"
#include "host/os/TextFile.h"
#include "host/os/Utf8Path.h"
#include "host/show/RatesJson.h"
#include "host/show/ScoreChart.h"
#include "text/Text.h"

namespace norvel::host {

namespace {

std::optional<UtcSeconds> utcOf(const std::optional<COleDateTime>& date) {
  if (!date) return std::nullopt;
  return utcSecondsFromDayCount(date->dayCount);
}

UtcSeconds runStart(const Options& o, const rates::RateReport& report) {
  return utcOf(o.start).value_or(report.first.value_or(0));
}

// The goal's score at the end of each of its contest hours, laid on this run's hours.
std::vector<chart::ScorePoint> goalLine(const rates::GoalComparison& c, UtcSeconds start) {
  std::vector<chart::ScorePoint> line{{hourOf(start), 0}};
  for (const rates::GoalHour& h : c.hours) line.push_back({h.start + 3600, h.goalScore});
  return line;
}

}  // namespace

rates::RateOptions rateOptions(const Options& o) {
  rates::RateOptions options;
  options.breakMinutes = o.breakMinutes;
  options.start = utcOf(o.start);
  options.end = utcOf(o.end);
  return options;
}

rates::RateReport rateReport(const Options& o, const RunResult& run) {
  return rates::computeRates(run.played, run.scores, rateOptions(o));
}

GoalScores scoreGoal(const Options& o) {
  Options goal;
  goal.logPath = o.goalFile;
  goal.pluginPath = o.pluginPath;
  goal.data.countryFile = o.data.countryFile;
  goal.data.logCountries = o.data.logCountries;
  goal.data.wae = o.data.wae;
  goal.data.noScp = true;
  goal.call = o.call;
  goal.country = o.country;
  goal.continent = o.continent;
  goal.breakMinutes = o.breakMinutes;
  goal.rates = true;  // the score at each hour's end, in a scratch folder
  std::string notes;  // the data files' notes were given for this run already
  ScoredLog scored;
  try {
    scored = scoreLogFile(goal, notes, true);
  } catch (const std::exception& e) {
    throw std::runtime_error("the goal " + o.goalFile + ": " + e.what());
  }
  GoalScores scores;
  scores.report = rates::computeRates(scored.played.played, scored.played.scores, rateOptions(goal));
  scores.start = scores.report.first.value_or(0);
  return scores;
}

rates::GoalComparison goalComparison(const Options& o, const rates::RateReport& run, const GoalScores& goal) {
  return rates::compareWithGoal(run, runStart(o, run), goal.report, goal.start);
}

void writeChart(const Options& o, const RunResult& run, const rates::RateReport& report,
                const std::optional<GoalScores>& goal) {
  const std::optional<SummaryTitle> title = summaryTitle(run.summary);
  if (!title) throw std::runtime_error("the plug-in's summary is not laid out as expected:\n" + run.summary);
  std::vector<chart::ScorePoint> goalScores;
  if (goal) goalScores = goalLine(goalComparison(o, report, *goal), runStart(o, report));
  const std::string svg = chart::scoreChartSvg(report, {title->call, title->contest, title->year}, goalScores);
  std::ofstream file(utf8Path(o.chartFile), std::ios::binary | std::ios::trunc);
  file << svg;
  file.close();
  if (!file) throw FileError("cannot write the chart " + o.chartFile);
}

void addRunFigures(const Options& o, const RunResult& reported, std::string& out) {
  if (!wantsPlayedQsos(o)) return;
  // A report run asks for no score between its QSOs (each result writes the report): the
  // figures come from a run of the same log without the report.
  // The QSOs of a run point into its list, which must live as long as they are read.
  std::optional<ScoredLog> plain;
  if (o.report && wantsHourScores(o)) {
    Options without = o;
    without.report = false;
    std::string notes;
    plain = scoreLogFile(without, notes);
  }
  const RunResult& run = plain ? plain->played : reported;
  const std::optional<GoalScores> goal = o.goalFile.empty() ? std::nullopt : std::optional(scoreGoal(o));
  const rates::RateReport report = rateReport(o, run);
  if (!o.chartFile.empty()) writeChart(o, run, report, goal);
  std::optional<rates::GoalComparison> compared;
  if (goal) compared = goalComparison(o, report, *goal);
  const std::optional<mults::MultMatrix> matrix = o.mults ? std::optional(mults::multMatrix(run.played)) : std::nullopt;
  if (o.json) {
    // The summary's JSON is one object; the figures are its last members, printed alike.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(out);
    if (o.rates) json["rates"] = rates::toJson(report);
    if (compared) json["goal"] = rates::toJson(*compared);
    if (matrix) json["multipliers"] = mults::toJson(*matrix);
    out = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return;
  }
  if (o.rates) out += "\n" + rates::rateTable(report);
  if (compared) out += "\n" + rates::goalTable(*compared);
  if (matrix) out += "\n" + mults::multTable(*matrix);
}

}  // namespace norvel::host
