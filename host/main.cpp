// norvel-host: scores an ADIF log through the plug-in beside it, calling its exported
// entry points as the logging host does.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "host/CommandLine.h"
#include "host/HostRun.h"
#include "host/Utf8Path.h"
#include "loader/PluginLibrary.h"

#ifndef NORVEL_VERSION
#error "the build passes the project's version as NORVEL_VERSION"
#endif

namespace {

using norvel::host::HostOutput;

int printAndExit(const HostOutput& result) {
#if defined(_WIN32)
  // Text mode turns the output's line feeds into CR LF; the plug-in's own bytes go as they are.
  if (result.binary) _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::fwrite(result.err.data(), 1, result.err.size(), stderr);
  std::fwrite(result.out.data(), 1, result.out.size(), stdout);
  return std::fflush(stdout) == 0 ? result.exitCode : norvel::host::kExitFailed;
}

// The options when they ask for --version; a wrong command line is left to the run to report.
std::optional<norvel::host::Options> versionAsked(const std::vector<std::string>& args) {
  try {
    norvel::host::Options options = norvel::host::parseCommandLine(args);
    if (options.version) return options;
  } catch (const norvel::host::UsageError&) {
  }
  return std::nullopt;
}

// The program's version, then the plug-in's rule sets as it names them itself: the plug-in
// the run would load, so a missing or foreign one shows here.
HostOutput versionOutput(const norvel::host::Options& options) {
  HostOutput result;
  result.out = "norvel-host " NORVEL_VERSION "\n";
  const std::string plugin = norvel::host::utf8Text(norvel::host::pluginPathFor(options));
  try {
    norvel::PluginLibrary library(plugin);
    const norvel::StatsEntryPoints& api = library.api();
    const int sets = api.GetNumberOfSets();
    for (int i = 0; i < sets; ++i) {
      const char* name = api.GetSetName(i);
      result.out += "plug-in " + plugin + ": rule set \"" + (name ? name : "") + "\", version " NORVEL_VERSION "\n";
    }
  } catch (const std::exception& e) {
    result.err = "norvel-host: the plug-in " + plugin + ": " + e.what() + "\n";
    result.exitCode = norvel::host::kExitFailed;
  }
  return result;
}

int run(const std::vector<std::string>& args) {
  if (const auto options = versionAsked(args)) return printAndExit(versionOutput(*options));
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
