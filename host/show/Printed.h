// A run as norvel-host prints it: the plug-in's summary (with --check the check report
// before it), or the JSON of its numbers.
#pragma once

#include <string>

#include "host/app/CommandLine.h"
#include "host/log/Findings.h"
#include "host/play/ScoringRun.h"

namespace norvel::host {

std::string printedRun(const Options& options, const RunResult& run, const Findings& findings);

}  // namespace norvel::host
