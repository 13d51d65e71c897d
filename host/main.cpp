// norvel-host: scores an ADIF log through the plug-in beside it, calling its exported
// entry points as the logging host does.
#include <cstdio>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "host/HostRun.h"

namespace {

int printAndExit(const norvel::host::HostOutput& result) {
#if defined(_WIN32)
  // Text mode turns the output's line feeds into CR LF; the plug-in's own bytes go as they are.
  if (result.binary) _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::fwrite(result.err.data(), 1, result.err.size(), stderr);
  std::fwrite(result.out.data(), 1, result.out.size(), stdout);
  return std::fflush(stdout) == 0 ? result.exitCode : norvel::host::kExitFailed;
}

}  // namespace

#if defined(_WIN32)
// The command line as wide text, passed on as UTF-8: the ANSI code page cannot name every path.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, arg.data(), size, nullptr, nullptr);
    arg.resize(arg.size() - 1);  // the terminating zero
    args.push_back(std::move(arg));
  }
  return printAndExit(norvel::host::runHost(args));
}
#else
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return printAndExit(norvel::host::runHost(args));
}
#endif
