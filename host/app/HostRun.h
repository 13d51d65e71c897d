// norvel-host from its arguments to its output. Everything is built before anything is
// printed, so a failure never leaves a half-printed score behind.
#pragma once

#include <string>
#include <vector>

#include "host/app/CommandLine.h"
#include "host/live/LiveRun.h"
#include "host/os/Console.h"
#include "host/play/ScoreLog.h"
#include "host/show/Printed.h"

namespace norvel::host {

struct HostOutput {
  int exitCode = kExitOk;
  std::string out;  // for standard output
  std::string err;  // for standard error
  // out holds the plug-in's bytes as they are (--raw): no line-end translation on the way.
  bool binary = false;
};

// The arguments after the program name.
HostOutput runHost(const std::vector<std::string>& args);

// Each step's settings from the command line.
ScoreSettings scoreSettings(const Options& o);
PrintOptions printOptions(const Options& o);
FigureOptions figureOptions(const Options& o);
LiveSettings liveSettings(const Options& o);

}  // namespace norvel::host
