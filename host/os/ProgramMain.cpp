#include "host/os/ProgramMain.h"

#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "host/os/Console.h"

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
      "norvel-host scores an ADIF or Cabrillo contest log through the plug-in Stats.dll\n"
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
  return norvel::host::hostMain(args);
}
#else
int main(int argc, char** argv) { return norvel::host::hostMain(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
