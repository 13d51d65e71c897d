// norvel-host: scores an ADIF log through the plug-in beside it, calling its exported
// entry points as the logging host does.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "host/app/HostRun.h"

namespace {

using norvel::host::HostOutput;

#if defined(_WIN32)
// The output's line feeds as CR LF, as text mode writes them. Text mode writes a line at a
// time, each a call into the system (under Wine a round trip to its server): a rate table
// took a quarter of a second so.
std::string withCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}
#endif

int printAndExit(const HostOutput& result) {
#if defined(_WIN32)
  // The plug-in's own bytes go as they are.
  _setmode(_fileno(stdout), _O_BINARY);
  const std::string out = result.binary ? result.out : withCrLf(result.out);
#else
  const std::string& out = result.out;
#endif
  std::fwrite(result.err.data(), 1, result.err.size(), stderr);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? result.exitCode : norvel::host::kExitFailed;
}

int run(const std::vector<std::string>& args) {
  return printAndExit(norvel::host::runHost(args));
}

}  // namespace

#if defined(_WIN32)
namespace {

// Started from Explorer (a double-click), the program has a console of its own that closes
// when it ends: say what it is and how to use it, and keep the window until Enter.
bool ownsItsConsole() {
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2) == 1;
}

int introduceAndWait() {
  std::fputs(
      "norvel-host scores an ADIF contest log (.adi) through the plug-in Stats.dll\n"
      "beside it, as the logging program does, and prints the summary and the score.\n"
      "\n"
      "It is a command-line program. Open a command prompt in this folder (type cmd in\n"
      "the address bar of its Explorer window and press Enter) and type, for example:\n"
      "\n"
      "  norvel-host.exe mylog.adi          the summary and score\n"
      "  norvel-host.exe --check mylog.adi  every finding, by record\n"
      "  norvel-host.exe --help             every option\n"
      "\n"
      "Press Enter to close this window.\n",
      stdout);
  std::fflush(stdout);
  std::getchar();
  return norvel::host::kExitUsage;
}

}  // namespace

// The command line as wide text, passed on as UTF-8: the ANSI code page cannot name every path.
int wmain(int argc, wchar_t** argv) {
  if (argc == 1 && ownsItsConsole()) return introduceAndWait();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, arg.data(), size, nullptr, nullptr);
    arg.resize(arg.size() - 1);  // the terminating zero
    args.push_back(std::move(arg));
  }
  return run(args);
}
#else
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return run(args);
}
#endif
