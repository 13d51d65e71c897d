// The host killed without warning (SIGKILL) while the plug-in writes: the report of a
// 100,000-QSO report run, the claim of a rescore loop, the station data the dialog saves.
// One run to the end first times the write; then the host is killed at offsets spread
// evenly over it (and a little past it), and after each kill: the report is the earlier
// whole one or the new whole one; the next plug-in start reads the station data of the old
// or the new version, never a mixture, never nothing, and the settings file keeps every
// entry of others; and once that start has written, no file of ours is left that a run to
// its end does not leave.
#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/kill/HostFolder.h"
#include "tests/kill/KillHostRuns.h"
#include "tests/support/CaseName.h"

namespace norvel::kill {
namespace {

struct KillCase {
  const char* what;
  std::vector<std::string> args;
  bool writesReport;
  Versions leaves;  // the station data a run to its end leaves
  int kills;        // spread evenly over the write
  // The folder as before the plug-in's first run in it: the settings file as others left
  // it, nothing the plug-in keeps beside it (no copy of an earlier save to fall back on).
  bool firstRun = false;
};

const KillCase kKillCases[] = {
    {"report run", {kReportRun}, true, Versions::Before, 96},
    {"rescore loop", {kRescoreRun, "for", "300"}, false, Versions::Before, 150},
    {"first claim save", {kRescoreRun, "for", "0"}, false, Versions::Before, 150, true},
    {"dialog save", {kDialogRun}, false, Versions::After, 60},
};

constexpr double kPastTheEnd = 1.25;

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.what; }

class KillDuringWrite : public HostFolder, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillDuringWrite, LosesNothing) {
  const KillCase& c = GetParam();

  // Runs to the end: how long the write takes (the middle of three, as the machine's load
  // comes and goes), the report it writes, the files it leaves.
  std::vector<Clock::duration> times;
  for (int i = 0; i < 3; ++i) {
    seed(c.firstRun);
    const Ending ending = run(c.args);
    ASSERT_EQ(ending.exitCode, 0) << program.build << " host: " << ending.describe() << "\n" << ending.output;
    times.push_back(writeTime(ending));
    ASSERT_GT(times.back().count(), 0) << ending.output;
  }
  // The middle of the writes timed so far: a kill that came after the end adds its run's.
  const auto middle = [&times] {
    std::vector<Clock::duration> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  };
  Clock::duration span = middle();
  const std::string newReport = report();
  if (c.writesReport) {
    ASSERT_NE(newReport, earlierReport()) << "the run to its end wrote no report";
    ASSERT_EQ(newReport.substr(newReport.size() - 13), "END-OF-LOG:\r\n");
  }
  ASSERT_EQ(nextStartFault(c.leaves), "") << "after a run to its end";
  const std::set<std::string> expectedFiles = filesUnder(folder);

  std::vector<std::string> faults;
  int landed = 0;
  for (int i = 0; i < c.kills; ++i) {
    // A little past the timed end too: a run slowed by the machine's load writes later.
    const auto offset = span * kPastTheEnd * (i + 0.5) / c.kills;
    seed(c.firstRun);
    std::string fault;
    {
      HostProcess host = start(c.args);
      const auto begun = host.awaitLine(kWriteStarts, 120s);
      if (begun) {
        std::this_thread::sleep_until(*begun + offset);
        host.kill();
      }
      const Ending ending = host.wait(120s);
      if (!begun || ending.timedOut) {
        fault = "the host " + std::string(begun ? "hung: " : "never reached the write: ") + ending.describe();
      } else if (ending.killed && !ending.printed(kWriteDone)) {
        ++landed;
      } else if (!ending.killed && ending.exitCode != 0) {
        fault = "the run ended with " + ending.describe();
      } else if (const Clock::duration took = writeTime(ending); took.count() > 0) {
        // The write ended before the kill: the machine is quicker now than when it was timed.
        times.push_back(took);
        span = middle();
      }
    }
    if (fault.empty() && c.writesReport) {
      const std::string bytes = report();
      if (bytes != earlierReport() && bytes != newReport) {
        fault = "report of " + std::to_string(bytes.size()) + " bytes, neither the earlier (" +
                std::to_string(earlierReport().size()) + ") nor the new whole one (" +
                std::to_string(newReport.size()) + ")";
      }
    }
    if (fault.empty()) fault = nextStartFault(Versions::Either, &expectedFiles);
    if (!fault.empty()) {
      const double ms = std::chrono::duration<double, std::milli>(offset).count();
      faults.push_back("kill at " + std::to_string(ms) + " ms: " + fault);
    }
  }

  const double spanMs = std::chrono::duration<double, std::milli>(span).count();
  // What was lost first, what was left behind after.
  std::stable_partition(faults.begin(), faults.end(),
                        [](const std::string& f) { return f.find(": left behind: ") == std::string::npos; });
  std::string list;
  for (std::size_t i = 0; i < faults.size() && i < 12; ++i) list += "\n  " + faults[i];
  if (faults.size() > 12) list += "\n  and " + std::to_string(faults.size() - 12) + " more";
  EXPECT_TRUE(faults.empty()) << program.build << ": " << faults.size() << " of " << c.kills << " kills over the "
                              << spanMs << " ms write lost or left something:" << list;
  // A write that got much faster would leave the kills after its end, and test nothing.
  EXPECT_GE(landed, c.kills / 3) << program.build << ": only " << landed << " of " << c.kills
                                 << " kills came before the end of the " << spanMs << " ms write";
  std::printf("%s, %s: %d of %d kills during the %.1f ms write\n", program.build.c_str(), c.what, landed, c.kills,
              spanMs);
}

INSTANTIATE_TEST_SUITE_P(Writes, KillDuringWrite, ::testing::ValuesIn(kKillCases), testing::ByWhat{});

}  // namespace
}  // namespace norvel::kill
