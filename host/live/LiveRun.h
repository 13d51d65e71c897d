// norvel-host --follow: the log scored as it stands, then every QSO the logger adds played
// through the plug-in as the host plays a QSO the operator logs, with a line on each.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/live/LivePublisher.h"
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
};

struct LiveOutput {
  std::function<void(std::string_view)> out, err;  // each call a whole line or more
};

// Follows the log until stop is asked for, then prints the final summary (the log as the
// plain run scores it) and, with --report, writes the report. Returns the exit code.
int followLog(const LiveSettings& settings, const LiveOutput& output, const follow::StopSignal& stop);

// The above on standard output and error, stopped by Ctrl-C or the end of standard input.
int runLive(const LiveSettings& settings);

}  // namespace norvel::host
