// norvel-host: scores an ADIF or Cabrillo log through the plug-in beside it, calling its
// exported entry points as the logging host does.
#include "host/app/HostRun.h"
#include "host/os/Console.h"
#include "host/os/ProgramMain.h"

namespace norvel::host {

int hostMain(const std::vector<std::string>& args) {
  const HostOutput result = runHost(args);
  writeConsole(stderr, result.err);
  return writeConsole(stdout, result.out, result.binary) ? result.exitCode : kExitFailed;
}

}  // namespace norvel::host
