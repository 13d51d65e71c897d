// norvel-host --follow: the log scored as it stands, then every QSO the logger adds played
// through the plug-in as the host plays a QSO the operator logs, with a line on each.
#pragma once

#include <functional>
#include <string_view>

#include "host/app/CommandLine.h"
#include "host/app/HostRun.h"
#include "host/os/StopSignal.h"

namespace norvel::host {

struct LiveOutput {
  std::function<void(std::string_view)> out, err;  // each call a whole line or more
};

// Follows the log until stop is asked for, then prints the final summary (the log as the
// plain run scores it) and, with --report, writes the report. Returns the exit code.
int followLog(const Options& options, const LiveOutput& output, const follow::StopSignal& stop);

// The above on standard output and error, stopped by Ctrl-C or the end of standard input.
HostOutput runLive(const Options& options);

}  // namespace norvel::host
