// The figures a scoring run can give besides its summary: the rates (--rates, also in
// --json) and the score chart (--chart), from the QSOs as they were played.
#pragma once

#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/run/ScoringRun.h"
#include "host/output/Rates.h"

namespace norvel::host {

// Whether the options show the score at each clock hour's end (the rates, the chart).
inline bool wantsHourScores(const Options& o) { return o.rates || !o.chartFile.empty(); }

// The QSOs that count, in the order played: a duplicate counts in neither the summary nor
// the rates. Each QSO takes the score asked for at or after it (at its hour's end).
std::vector<rates::PlayedQso> playedQsos(const RunResult& run);

rates::RateReport rateReport(const Options& o, const RunResult& run);

// Writes the chart of the run to o.chartFile (relative to the current folder). Throws
// FileError when it cannot be written.
void writeChart(const Options& o, const RunResult& run);

// Adds what the options ask for to a run's printed output: the rate table after the text
// summary, or "rates" as the last member of the JSON; and writes the chart.
void addRunFigures(const Options& o, const RunResult& run, std::string& out);

}  // namespace norvel::host
