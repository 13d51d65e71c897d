// norvel-host's command line.
#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/StatsApi.h"
#include "host/app/CrossCheckOptions.h"
#include "host/log/country/DataFiles.h"
#include "host/play/ContestChecks.h"
#include "host/play/OwnStation.h"
#include "host/show/CheckReport.h"

namespace norvel::host {

struct Options {
  std::string logPath;
  std::string pluginPath;   // empty: the plug-in beside this program
  DataFileOptions data;
  StationOptions station;  // --call, --country, --continent
  ContestPeriod period;    // --start, --end
  std::string workdir;       // empty: the state folder
  std::string outputFile;    // empty: the report under its own name in the current folder
  std::string templateFile;  // empty: the state folder's cabrillo.ini
  bool check = false, json = false, report = false, raw = false, strict = false, help = false;
  bool version = false;  // --version: answered before any run, no LOG needed
  bool rules = false;    // --rules: the contest's rules, no LOG needed
  bool follow = false;     // keep scoring the log as the logger writes it
  bool verbose = false;    // ... with each QSO's full lines on a terminal too
  bool noInput = false;    // ... reading no typed calls: only a signal ends it
  bool rates = false;      // the rate figures after the summary (and per QSO when following)
  int breakMinutes = 30;   // with rates: a gap between QSOs this long is a break
  std::string chartFile;   // empty: no chart
  // The score window: last time's log to race against, the multipliers still to work.
  std::string goalFile;    // empty: no goal
  bool mults = false;
  // The score on the net and on a screen, while following.
  std::string postUrl;       // empty: no posting
  std::string postLogin;     // empty: the login from the environment, if any
  std::string contestName;   // empty: the contest as the plug-in's summary names it
  std::string serveAddress;  // empty: no page; else [ADDR:]PORT
  // Not on the command line: the scoreboards' limit, shortened by tests.
  std::chrono::milliseconds postInterval{std::chrono::minutes(1)};

  // What is scored and what the check lists.
  bool all = false;  // play every QSO, not only those the contest counts
  std::string submode;  // --submode: the PSK of a log whose QSOs say MODE PSK and no SUBMODE
  CheckPick checks;  // --check=all: information too; --check=KIND,...: these kinds alone

  CrossCheckArgs cross;  // a contest's logs checked against each other
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The arguments after the program name. Throws UsageError.
Options parseCommandLine(const std::vector<std::string>& args);

// --help's text, formatted from the options within 80 columns; it ends by naming the state
// folder and the exit codes.
std::string usageText(const std::string& stateFolder);

}  // namespace norvel::host
