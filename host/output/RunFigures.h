// The figures a scoring run can give besides its summary: the rates (--rates, also in
// --json) and the score chart (--chart), from the QSOs as they were played.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/run/ScoringRun.h"
#include "host/output/Rates.h"

namespace norvel::host {

// Whether the options need the score after every QSO.
inline bool wantsScoreEach(const Options& o) { return o.rates || !o.chartFile.empty(); }

// The QSOs that count, in the order played: a duplicate counts in neither the summary nor
// the rates. A QSO without its score takes the one before it.
std::vector<rates::PlayedQso> playedQsos(const std::vector<QsoCheck>& checks);

rates::RateReport rateReport(const Options& o, const std::vector<QsoCheck>& checks);

// The own call, the contest and its year, as the summary's first two lines give them.
struct SummaryTitle {
  std::string call, contest;
  int year = 0;
};
std::optional<SummaryTitle> summaryTitle(const std::string& summary);

// Writes the chart of the run to o.chartFile (relative to the current folder). Throws
// FileError when it cannot be written.
void writeChart(const Options& o, const RunResult& run);

// Adds what the options ask for to a run's printed output: the rate table after the text
// summary, or "rates" as the last member of the JSON; and writes the chart.
void addRunFigures(const Options& o, const RunResult& run, std::string& out);

}  // namespace norvel::host
