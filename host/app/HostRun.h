// norvel-host from its arguments to its output. Everything is built before anything is
// printed, so a failure never leaves a half-printed score behind.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/app/CommandLine.h"
#include "host/log/Findings.h"
#include "host/log/QsoList.h"
#include "host/play/ScoringRun.h"

namespace norvel::host {

enum ExitCode : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

struct HostOutput {
  int exitCode = kExitOk;
  std::string out;  // for standard output
  std::string err;  // for standard error
  // out holds the plug-in's bytes as they are (--raw): no line-end translation on the way.
  bool binary = false;
};

// The arguments after the program name.
HostOutput runHost(const std::vector<std::string>& args);

struct ScoredLog {
  std::unique_ptr<QsoList> qsos;  // what played's QSOs point into
  RunResult played;               // the QSOs as played, in time order, with what the plug-in said
  Findings findings;              // the reader's, the mapping's and (for --check, --json) the QSOs', in file order
  // Why the report could not go where asked (say, --output names a folder): said after the
  // summary, which stands all the same.
  std::optional<std::string> reportRefused;
};

// The run without its printing: reads the log the options name, plays it through the
// plug-in in the working folder and gathers the findings. Notes for standard error (a
// data file not found) are added to notes. Throws what the reading and loading throw.
// Without withChecks the QSOs are not described (played.played stays empty): the summary
// alone needs none of them. The findings on the QSOs are made for --check and --json only.
ScoredLog scoreLogFile(const Options& options, std::string& notes, bool withChecks = true);

}  // namespace norvel::host
