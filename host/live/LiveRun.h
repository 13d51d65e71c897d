// norvel-host --follow: the log scored as it stands, then every QSO the logger adds played
// through the plug-in as the host plays a QSO the operator logs, with a line on each.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/live/LivePublisher.h"
#include "host/log/QsoList.h"
#include "host/os/StopSignal.h"
#include "host/play/ScoreLog.h"
#include "host/show/Printed.h"
#include "host/show/RunFigures.h"

namespace norvel::host {

struct LiveSettings {
  ScoreSettings score;  // the log followed, and how its final summary is scored
  PrintOptions print;
  FigureOptions figures;
  std::string goalFile, chartFile;  // for the final summary
  PostSettings post;
  std::string serveAddress;  // empty: no page; else [ADDR:]PORT
  bool verbose = false;      // on a terminal too, each QSO's full lines
  bool readInput = true;     // typed calls, and the end of standard input ends the run
};

struct LiveOutput {
  using Write = std::function<void(std::string_view)>;
  Write out, err;  // each call a whole line or more
  // On a terminal's screen: a QSO's row and the score window (the bands its country still
  // lacks, the rate lines), each in its place. Unset: both as lines on out.
  std::function<void(const Qso& q, long long score, long long change)> qso = nullptr;
  std::function<void(std::string_view missing, const std::vector<std::string>& rates)> window = nullptr;
  std::function<void()> finishing = nullptr;  // before the final summary
};

// Follows the log until stop is asked for, then prints the final summary (the log as the
// plain run scores it) and, with --report, writes the report. Returns the exit code.
int followLog(const LiveSettings& settings, const LiveOutput& output, const follow::StopSignal& stop);

// The above on standard output and error (on a terminal, its screen), stopped by Ctrl-C,
// SIGTERM or the end of standard input (LiveConsole.cpp).
int runLive(const LiveSettings& settings);

}  // namespace norvel::host
