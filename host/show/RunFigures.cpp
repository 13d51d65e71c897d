/*
 * Gathers the figures asked for from a finished run: the multipliers, the rates, the comparison
 * with a goal and the chart. The rates come before the comparison and the chart, which both read
 * them, and the chart also takes the goal's scores from the comparison. A figure that was not
 * asked for stays empty. The goal is rated by the same code as the run, but with its own period,
 * and is then laid on the run's hours.
 */
#include "host/show/RunFigures.h"

#include <stdexcept>

#include "host/show/ScoreChart.h"

namespace norvel::host {
namespace {

std::optional<UtcSeconds> utcOf(const std::optional<COleDateTime>& date) {
  if (!date) return std::nullopt;
  return utcSecondsFromDayCount(date->dayCount);
}

// The goal's score at the end of each of its contest hours, laid on this run's hours.
std::vector<chart::ScorePoint> goalLine(const rates::GoalComparison& c, UtcSeconds start) {
  // The line starts at zero on the clock hour of the start, and each goal score is placed at the
  // end of its hour: the score of the hour from 12:00 stands at 13:00.
  std::vector<chart::ScorePoint> line{{hourOf(start), 0}};
  for (const rates::GoalHour& h : c.hours) line.push_back({h.start + 3600, h.goalScore});
  return line;
}

}  // namespace

rates::RateOptions rateOptions(const FigureOptions& o) {
  rates::RateOptions options;
  options.breakMinutes = o.breakMinutes;
  options.start = utcOf(o.period.start);
  options.end = utcOf(o.period.end);
  return options;
}

RunFigures runFigures(const FigureOptions& o, const RunResult& run, const RunResult* goal,
                      const ContestPeriod& goalPeriod) {
  RunFigures figures;
  if (o.mults) figures.mults = mults::multMatrix(run.played);
  // The chart and the goal need the rates even when the rates were not asked for, so any of the
  // three leads on. The multipliers do not, and are done before this return.
  if (!o.rates && !o.chart && !goal) return figures;
  const rates::RateOptions options = rateOptions(o);
  // The report is built inside the result and used by reference from there, so figures.rates must
  // not be assigned again before the chart is drawn.
  const rates::RateReport& report = figures.rates.emplace(rates::computeRates(run.played, run.scores, options));
  // The period's start comes first, then the first QSO; 0 is left only for a run with neither.
  const UtcSeconds start = options.start.value_or(report.first.value_or(0));
  if (goal) {
    // Last time's contest in its own period, raced hour by hour.
    rates::RateOptions goalOptions = rateOptions({.breakMinutes = o.breakMinutes, .period = goalPeriod});
    const rates::RateReport goalReport = rates::computeRates(goal->played, goal->scores, goalOptions);
    figures.goal =
        rates::compareWithGoal(report, start, goalReport, goalOptions.start.value_or(goalReport.first.value_or(0)));
  }
  if (o.chart) {
    // The title's call, contest and year are read out of the plug-in's summary text. A summary
    // that cannot be read stops the whole call with an exception, which carries that text.
    const std::optional<SummaryTitle> title = summaryTitle(run.summary);
    if (!title) throw std::runtime_error("the plug-in's summary is not laid out as expected:\n" + run.summary);
    const std::vector<chart::ScorePoint> goalScores = figures.goal ? goalLine(*figures.goal, start)
                                                                   : std::vector<chart::ScorePoint>{};
    figures.chartSvg = chart::scoreChartSvg(report, {title->call, title->contest, title->year}, goalScores);
  }
  return figures;
}

// Both branches draw beside.of(run) and not run itself. A goal brings its own period; without one
// the default period is passed and never used.
RunFigures runFigures(const FigureOptions& o, const RunResult& run, const FigureRuns& beside) {
  return beside.goal ? runFigures(o, beside.of(run), &beside.goal->played, beside.goal->period)
                     : runFigures(o, beside.of(run), nullptr);
}

}  // namespace norvel::host
