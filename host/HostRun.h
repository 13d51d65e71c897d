// norvel-host from its arguments to its output. Everything is built before anything is
// printed, so a failure never leaves a half-printed score behind.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/country/CountryFile.h"
#include "host/adif/Findings.h"
#include "host/run/ScoringRun.h"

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
  RunResult played;   // the QSOs as played, in time order, with what the plug-in said
  Findings findings;  // the reader's, the mapping's and the QSOs', in file order
};

// The run without its printing: reads the log the options name, plays it through the
// plug-in in the working folder and gathers the findings. Notes for standard error (a
// data file not found) are added to notes. Throws what the reading and loading throw.
// Without withChecks the QSOs are not described (played.checks and the findings on them
// stay empty): the summary alone needs none of it.
ScoredLog scoreLogFile(const Options& options, std::string& notes, bool withChecks = true);

// What scoreLogFile takes from the options, for the runs built on its pieces (the live
// run): the country file (notes say where none was found), the plug-in, the plug-in's
// folder, and the run as printed.
std::optional<CountryFile> countryFileFor(const Options& options, std::string& notes);
std::filesystem::path pluginPathFor(const Options& options);
std::filesystem::path workFolderFor(const Options& options);
std::string printedRun(const Options& options, const RunResult& run, const Findings& findings);

}  // namespace norvel::host
