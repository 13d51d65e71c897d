// A run as norvel-host prints it: the plug-in's summary (with --check the check report
// before it) followed by the figures asked for, or the JSON of its numbers with the figures
// as its last members.
#pragma once

#include <string>

#include "host/log/Findings.h"
#include "host/play/ScoringRun.h"
#include "host/show/CheckReport.h"
#include "host/show/RunFigures.h"

namespace norvel::host {

struct PrintOptions {
  bool json = false, check = false, raw = false, rates = false;
  CheckPick checks;  // which findings --check lists
};

// The findings about the QSOs of log name their time.
std::string printedRun(const PrintOptions& options, const RunResult& run, const Findings& findings,
                       const RunFigures& figures, const QsoList* log = nullptr);

// For --json when a log is refused or its score cannot be given: the reason, and what was
// found until then, as the findings of a run are given.
std::string refusedJson(const std::string& reason, const Findings& findings);

}  // namespace norvel::host
