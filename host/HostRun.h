// norvel-host from its arguments to its output. Everything is built before anything is
// printed, so a failure never leaves a half-printed score behind.
#pragma once

#include <string>
#include <vector>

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

}  // namespace norvel::host
