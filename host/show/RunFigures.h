// The figures a scoring run can show besides its summary, from the QSOs as they were played:
// the rates (--rates, also in --json), the goal beside them (--goal), the multipliers still to
// work (--mults) and the score chart (--chart).
#pragma once

#include <optional>
#include <string>

#include "host/play/ContestChecks.h"
#include "host/play/ScoreLog.h"
#include "host/play/ScoringRun.h"
#include "host/show/Mults.h"
#include "host/show/Rates.h"
#include "host/show/RatesGoal.h"

namespace norvel::host {

struct FigureOptions {
  bool rates = false, mults = false, chart = false;
  int breakMinutes = 30;  // a gap between QSOs this long is a break
  ContestPeriod period;
};

struct RunFigures {
  std::optional<rates::RateReport> rates;  // with rates, chart or a goal: the rates' figures
  std::optional<rates::GoalComparison> goal;
  std::optional<mults::MultMatrix> mults;
  std::string chartSvg;  // with chart
};

// The rates' options from the break and the contest's period.
rates::RateOptions rateOptions(const FigureOptions& o);

// The figures of run, beside the goal's run (played in its own period) where there is one.
// Throws when the plug-in's summary cannot title the chart.
RunFigures runFigures(const FigureOptions& o, const RunResult& run, const RunResult* goal,
                      const ContestPeriod& goalPeriod = {});
// The same with the runs played beside it: the hour scores of a report run, the goal.
RunFigures runFigures(const FigureOptions& o, const RunResult& run, const FigureRuns& beside);

}  // namespace norvel::host
