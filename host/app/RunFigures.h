// The figures a scoring run can give besides its summary: the rates (--rates, also in
// --json), the goal beside them (--goal), the multipliers still to work (--mults) and the
// score chart (--chart), from the QSOs as they were played.
#pragma once

#include <optional>
#include <string>

#include "host/app/CommandLine.h"
#include "host/show/Mults.h"
#include "host/show/Rates.h"
#include "host/show/RatesGoal.h"
#include "host/play/ScoringRun.h"

namespace norvel::host {

// Whether the options show the score at each clock hour's end (the rates, the chart, the goal).
inline bool wantsHourScores(const Options& o) { return o.rates || !o.chartFile.empty() || !o.goalFile.empty(); }
// Whether they need the QSOs as played, with the plug-in's answers.
inline bool wantsPlayedQsos(const Options& o) { return wantsHourScores(o) || o.mults; }

// The rates' options from the command line: the break, the contest's period.
rates::RateOptions rateOptions(const Options& o);
rates::RateReport rateReport(const Options& o, const RunResult& run);

// The goal's log (o.goalFile) scored through the plug-in in a scratch folder of its own,
// with the same own-station options, as rate figures from its first QSO.
struct GoalScores {
  rates::RateReport report;
  UtcSeconds start = 0;
};
GoalScores scoreGoal(const Options& o);

// This run against the goal. A live run calls it with its own report after each QSO.
rates::GoalComparison goalComparison(const Options& o, const rates::RateReport& run, const GoalScores& goal);

// Writes the chart of the run to o.chartFile (relative to the current folder), with the
// goal's score as a dashed line when there is one. Throws FileError when it cannot be written.
void writeChart(const Options& o, const RunResult& run, const rates::RateReport& report,
                const std::optional<GoalScores>& goal);

// Adds what the options ask for to a run's printed output: the rate table, the goal and the
// multipliers after the text summary, or "rates", "goal" and "multipliers" as the last members
// of the JSON; and writes the chart.
void addRunFigures(const Options& o, const RunResult& run, std::string& out);

}  // namespace norvel::host
