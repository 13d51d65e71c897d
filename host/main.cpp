// norvel-host: scores an ADIF log through the plug-in beside it, calling its exported
// entry points as the logging host does.
#include <cstdio>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "host/HostRun.h"

int main(int argc, char** argv) {
#if defined(_WIN32)
  // The summary's lines already end with CR LF; text mode would double the CR.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  const std::vector<std::string> args(argv + 1, argv + argc);
  const norvel::host::HostOutput result = norvel::host::runHost(args);
  std::fwrite(result.err.data(), 1, result.err.size(), stderr);
  std::fwrite(result.out.data(), 1, result.out.size(), stdout);
  return std::fflush(stdout) == 0 ? result.exitCode : norvel::host::kExitFailed;
}
