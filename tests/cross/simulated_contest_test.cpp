// Contests the simulator writes: every injected error gets its verdict and every other QSO
// is confirmed, the clock that runs fast is found, and one thread or all give the same bytes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CrossFixtures.h"
#include "tests/support/FileBytes.h"
#include "host/cross/CrossResult.h"
#include "host/cross/CrossText.h"
#include "tests/support/CaseName.h"
#include "tools/contest-sim/ContestSim.h"

namespace norvel::cross {
namespace {

namespace fs = std::filesystem;

// The extension test keeps truth.txt, which lies in the same folder, out of the logs. A directory
// is listed in no fixed order, so the paths are sorted to hand readLogs the same sequence on every
// run.
std::vector<LogInput> readFolder(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".log") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return readLogs(files);
}

// Rows: injected kind; columns: verdicts. Printed so a run's output shows it.
using Confusion = std::map<std::string, std::array<std::uint64_t, kVerdicts>>;

// The heading is 18 characters wide, the width each kind is padded to, so the columns line up.
std::string confusionText(const Confusion& table) {
  std::string text = "injected \\ verdict";
  for (std::size_t v = 0; v < kVerdicts; ++v) text += " " + std::string(verdictName(static_cast<Verdict>(v)));
  text += "\n";
  char cell[32];
  for (const auto& [kind, row] : table) {
    std::snprintf(cell, sizeof cell, "%-18s", kind.c_str());
    text += cell;
    for (std::size_t v = 0; v < kVerdicts; ++v) {
      // Each count is set to the right in a column as wide as its verdict's name; the star in the
      // format takes that width as an int, hence the cast.
      std::snprintf(cell, sizeof cell, " %*llu", static_cast<int>(verdictName(static_cast<Verdict>(v)).size()),
                    static_cast<unsigned long long>(row[v]));
      text += cell;
    }
    text += "\n";
  }
  return text;
}

// The text in what names both the test case and the folder its contest is written to, so two rows
// need different texts.
struct SimCase {
  const char* what;
  sim::SimOptions options;
};

class SimulatedContest : public ::testing::TestWithParam<SimCase> {};

// The contest goes through the disk: the simulator writes logs and truth.txt, both are read back,
// and each verdict is looked up against the truth by call and line number.
TEST_P(SimulatedContest, EveryInjectedErrorGetsItsVerdictAndNothingElse) {
  const sim::SimOptions& o = GetParam().options;
  const fs::path folder = fs::current_path() / testing::caseName(GetParam().what);
  const sim::SimSummary summary = sim::simulate(o, folder);
  ASSERT_EQ(summary.error, "");
  const std::vector<LogInput> logs = readFolder(folder);
  // A stray or missing log stops the test here, before a wrong set of logs can turn into a long
  // list of wrong verdicts.
  ASSERT_EQ(logs.size(), summary.logs);
  const Truth truth = readTruth(folder / "truth.txt");

  CrossOptions options;
  options.threads = 1;
  const CrossResult one = crossCheck(logs, options);
  ASSERT_EQ(one.error, "");
  options.threads = 0;
  const CrossResult all = crossCheck(logs, options);
  const std::string text = crossResultText(logs, one, bandNames(), 1);
  // The comparison is made inside EXPECT_TRUE so that a failure prints the short message and not
  // two whole result texts.
  EXPECT_TRUE(text == crossResultText(logs, all, bandNames(), 0)) << "one thread and all differ";

  Confusion table;
  // Every known kind gets a row of zeros first. A kind the simulator never injected thus still has
  // a row, and the last loop of the test fails on it instead of passing it by.
  for (const auto& [kind, verdict] : kVerdictOf) table[kind] = {};
  std::uint64_t wrong = 0;
  for (std::uint32_t log = 0; log < logs.size(); ++log) {
    const std::string& call = logs[log].call;
    const bool fast = truth.logs.contains(call) && truth.logs.at(call) == "clock";
    // The offset is what must be added to the log's times, so a clock running 7 minutes fast
    // expects -7. Every log not marked "clock" in the truth must get 0, which catches offsets
    // found where none was injected.
    EXPECT_EQ(one.logs[log].clockOffset, fast ? -o.clockMinutes : 0) << call;
    for (std::uint32_t qso = 0; qso < logs[log].qsos.size(); ++qso) {
      const auto named = truth.lines.find({call, logs[log].qsos[qso].line});
      // A line the truth does not name counts as "none". That kind needs its own entry in
      // kVerdictOf, since at() throws for a key it does not have.
      const std::string kind = named == truth.lines.end() ? "none" : named->second;
      const Verdict verdict = one.logs[log].qsos[qso].verdict;
      ++table[kind][static_cast<std::size_t>(verdict)];
      // The order of the two conditions matters: wrong goes up on each mismatch and on nothing
      // else, and only the first ten are printed. With 12 mismatches there are ten messages, and
      // the check after the loops reports 12.
      if (verdict != kVerdictOf.at(kind) && ++wrong <= 10)
        ADD_FAILURE() << call << " line " << logs[log].qsos[qso].line << ": injected " << kind << ", got "
                      << verdictName(verdict) << " (" << qsoNote(logs, one, bandNames(), log, qso) << ")";
    }
  }
  std::cout << "Confusion table of " << GetParam().what << " (" << summary.qsoLines << " QSO lines):\n"
            << confusionText(table);
  EXPECT_EQ(wrong, 0u);
  // Without this a simulator that injected nothing would pass, as there would be no wrong verdict
  // to count. Each kind must have met its expected verdict at least once.
  for (const auto& [kind, row] : table)
    EXPECT_GT(row[static_cast<std::size_t>(kVerdictOf.at(kind))], 0u) << "no " << kind << " injected";
}

INSTANTIATE_TEST_SUITE_P(
    Contests, SimulatedContest,
    ::testing::Values(SimCase{"report and serial, 300 stations", simOptions(1, false, 300, 40)},
                      SimCase{"report, serial and region, 200 stations", simOptions(2, true, 200, 60)}),
    testing::ByWhat{});

// A seed writes the same bytes every time, on any number of threads.
TEST(ContestSimulator, ASeedWritesTheSameContest) {
  sim::SimOptions o = simOptions(5, true, 60, 30);
  o.threads = 1;
  ASSERT_EQ(sim::simulate(o, "first").error, "");
  o.threads = 7;
  ASSERT_EQ(sim::simulate(o, "second").error, "");
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator("first")) {
    ++files;
    EXPECT_TRUE(testing::fileBytes(entry.path()) == testing::fileBytes("second" / entry.path().filename()))
        << entry.path().filename();
  }
  // Sixty stations give sixty logs, and truth.txt makes 61. The count also keeps the loop above
  // from passing on an empty folder.
  EXPECT_EQ(files, 61u);
  // Another seed must change the truth; otherwise the equality above would also hold for a
  // simulator that ignores its seed.
  o.seed = 6;
  ASSERT_EQ(sim::simulate(o, "third").error, "");
  EXPECT_FALSE(testing::fileBytes("first/truth.txt") == testing::fileBytes("third/truth.txt"));
}

}  // namespace
}  // namespace norvel::cross
