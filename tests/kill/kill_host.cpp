// A host that the kill tests start and kill: it loads the plug-in by its exported names, as
// the logging host does, runs one of the runs named in KillHostRuns.h in the working folder and
// prints when the write under test starts and ends. The dialog run is the core with this
// build's real settings store and a dialog that an operator confirms at once.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/resource.h>

#include <fstream>
#endif

#include "tests/kill/KillHostRuns.h"
#include "loader/HostCalls.h"
#include "loader/ProgramFolder.h"
#include "plugin/HostPlatform.h"
#include "plugin/StatsState.h"
#include "tests/support/FakePlatform.h"

namespace {

using namespace norvel;
using namespace norvel::kill;

void say(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The write under test, timed here: the driver reading both lines at once must not make it
// look shorter.
class WriteTimer {
 public:
  void starts() {
    say(kWriteStarts);
    start_ = std::chrono::steady_clock::now();
  }
  void done() {
    const auto took = std::chrono::steady_clock::now() - start_;
    say(kWriteDone);
    std::printf("%s %lld\n", kWriteTook,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
    std::fflush(stdout);
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

COleDateTime gStart{45343.6146, kOleDateValid};  // 2024-02-21 14:45

// QSO n of a log: a call of its own on 20 m, countries of three continents in turn.
host::HeldQso logQso(int n) {
  static const char* const kCountries[][2] = {{"DL", "EU"}, {"F", "EU"}, {"K", "NA"}, {"JA", "AS"}, {"I", "EU"}};
  const auto& place = kCountries[n % 5];
  host::HeldQso q;
  q.call = std::string(place[0]) + std::to_string(n) + "X";
  q.time = COleDateTime{gStart.dayCount + n / 1440.0 / 60.0, kOleDateValid};
  q.frequencyHz = 14070000u + static_cast<unsigned>(n % 1000);
  q.mode = n % 3 == 0 ? "BPSK63" : "BPSK31";
  q.sentReport = "599";
  q.rcvdReport = "599";
  char serial[16];
  std::snprintf(serial, sizeof serial, "%03d", n % 1000);
  q.sentExchange = serial;
  q.rcvdExchange = "15";
  q.country = place[0];
  q.continent = place[1];
  q.band = "20";
  return q;
}

void addLog(const StatsEntryPoints& api, int count) {
  for (int n = 0; n < count; ++n) {
    host::HeldQso q = logQso(n);
    host::addData(api, q.asCall());
  }
}

int startRun(const StatsEntryPoints& api, int reportMode) {
  return host::resetStats(api, {reportMode, kOwnCall, &gStart, &gStart, "UA", "EU"});
}

void printSummary(const std::string& summary) {
  std::printf("%s %zu\n", kSummaryFollows, summary.size());
  std::fwrite(summary.data(), 1, summary.size(), stdout);
  std::fflush(stdout);
}

// Takes all the address space but margin bytes (and the odd hole too small for a block).
bool limitAddressSpace(std::size_t margin) {
#if defined(_WIN32)
  // A 32-bit process has no limit to set: the free address space is taken instead.
  void* kept = VirtualAlloc(nullptr, margin, MEM_RESERVE, PAGE_NOACCESS);
  if (!kept) return false;
  for (SIZE_T size = SIZE_T{1} << 30; size >= (SIZE_T{64} << 10); size /= 2) {
    while (VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
    }
  }
  return VirtualFree(kept, 0, MEM_RELEASE) != 0;
#else
  std::ifstream status("/proc/self/status");
  std::string line;
  std::size_t used = 0;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) used = std::stoul(line.substr(7)) * 1024;
  }
  const rlimit limit{used + margin, used + margin};
  return used != 0 && setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

int reportRun(const StatsEntryPoints& api, bool underLimit) {
  startRun(api, 1);
  addLog(api, kReportQsos);
  if (underLimit && !limitAddressSpace(kMemoryMargin)) return 3;
  WriteTimer timer;
  timer.starts();
  const std::string summary = host::getResult(api);
  timer.done();
  printSummary(summary);
  return 0;
}

// Rescores a small log, one QSO more or less each time, so that every rescore has a new
// claim to save: how is "for" (what: milliseconds) or "until" (what: a file that appears).
// The first rescore comes whatever the time, so that "for 0" is one save of the claim.
int rescoreRun(const StatsEntryPoints& api, const std::string& how, const std::string& what) {
  startRun(api, 0);
  addLog(api, 20);
  host::HeldQso extra = logQso(20);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(how == "for" ? std::stoi(what) : 0);
  const auto more = [&] {
    if (how == "for") return std::chrono::steady_clock::now() < end;
    std::error_code ignored;
    return !std::filesystem::exists(what, ignored);
  };
  WriteTimer timer;
  timer.starts();
  int round = 0;
  do {
    host::getResult(api);
    if (round % 2 == 0) {
      host::addData(api, extra.asCall());
    } else {
      host::removeData(api, extra.asCall());
    }
    ++round;
  } while (more());
  timer.done();
  return 0;
}

// The operator confirms the dialog with a new name and e-mail address.
int dialogRun() {
  WriteTimer timer;
  testing::ScriptedDialog dialog;
  dialog.confirm = true;
  dialog.onShow = [&timer](HeaderDialogFields& fields) {
    fields.name = kNewName;
    fields.email = kNewEmail;
    timer.starts();
  };
  Platform platform{hostPlatform().settings, dialog, hostPlatform().messages};
  StatsState state(platform);
  ResetArgs args;
  args.reportMode = 1;
  args.ownCall = kOwnCall;
  args.start = gStart;
  args.ownCountry = "UA";
  args.ownContinent = "EU";
  resetStats(state, args);
  timer.done();
  return dialog.shown.size() == 1 ? 0 : 4;
}

int probeRun(const StatsEntryPoints& api, int qsos) {
  startRun(api, 1);
  addLog(api, qsos);
  printSummary(host::getResult(api));
  return 0;
}

int usage() {
  std::fprintf(stderr, "usage: kill_host report | memory | rescore (for <ms> | until <file>) | dialog | probe [qsos]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  // A crash must end the run, not wait for a click; the markers go out as they are.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  if (argc < 2) return usage();
  const std::string run = argv[1];
  if (run == kDialogRun) return dialogRun();
  try {
    PluginLibrary plugin(pluginBesideProgram());
    const StatsEntryPoints& api = plugin.api();
    if (run == kReportRun || run == kMemoryRun) return reportRun(api, run == kMemoryRun);
    if (run == kRescoreRun && argc == 4) return rescoreRun(api, argv[2], argv[3]);
    if (run == kProbeRun) return probeRun(api, argc > 2 ? std::stoi(argv[2]) : 1);
  } catch (const PluginLoadError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 5;
  }
  return usage();
}
