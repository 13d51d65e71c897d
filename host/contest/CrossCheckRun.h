// A contest's cross-check, norvel-host --cross-check: every entrant's log read, one log for
// each call, all matched against each other, each entrant's kept QSOs scored through the
// plug-in on every core, and the contest's files written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/contest/EntrantLogs.h"
#include "host/contest/ScoringWorkers.h"

namespace norvel::host {

struct CrossSettings {
  std::vector<std::string> paths;  // logs and folders of logs
  std::string outputDir;           // empty: the summary alone
  EntrantChoice choice;            // its contest is the plug-in's, asked by the run
  ContestPeriod period;  // --start and --end
  std::string pluginPath;  // empty: the plug-in beside this program
  bool strict = false;
  cross::CrossOptions cross;
  WorkerSettings workers;
};

// The summary goes to out; to err what was left out, which of two logs was taken, what could
// not be scored or written. Returns the exit code: 1 when an entrant could not be scored or a
// file not written. Throws for a run that checks nothing: no plug-in, no log.
int runCrossCheck(const CrossSettings& settings, std::string& out, std::string& err);

}  // namespace norvel::host
