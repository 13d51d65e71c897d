// The contest period without --start or --end: the 24 hours from a whole hour that hold the
// most QSOs, so that a stray QSO of another year neither titles the summary nor stretches
// the rates; the QSOs outside are not scored, and said. Given dates still rule, --all
// plays everything, the goal finds its own period and the follower keeps the first one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/log/FindingCap.h"
#include "tests/host/support/RunFixture.h"
#include "tests/support/CaseName.h"

namespace norvel::host {
namespace {

using namespace run_fixture;

// Four QSOs on the afternoon of 2024-02-17, Spain on 40 m (2 points and a multiplier each
// on its band).
std::vector<LogQso> afternoon() {
  return {{"EA1AA", "1210"}, {"EA2AA", "1300", "20m"}, {"EA3AA", "1400", "15m"}, {"EA4AA", "1500", "10m"}};
}

struct PeriodCase {
  const char* what;
  std::vector<LogQso> log;
  std::vector<std::string> args;
  std::vector<std::string> shown;    // parts of standard output
  std::vector<std::string> notShown;
  std::string err;                   // standard error
};
void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.what; }

std::vector<LogQso> with(std::vector<LogQso> log, const std::vector<LogQso>& more) {
  log.insert(log.end(), more.begin(), more.end());
  return log;
}

const LogQso kStray{"EA9ZZ", "0900", "40m", "123", "20190601"};
const char* const kOneOutside = "norvel-host: 1 QSO outside the contest not scored, see --check\n";

class Period : public RunTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(Period, IsTheBusiestDayUnlessGiven) {
  const PeriodCase& c = GetParam();
  writeFile(path("log.adi"), adifLog(c.log));
  std::vector<std::string> args = c.args;
  args.push_back(path("log.adi").string());
  const HostOutput result = run(args);
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  for (const std::string& part : c.shown) EXPECT_TRUE(contains(result.out, part)) << part << "\n" << result.out;
  for (const std::string& part : c.notShown) EXPECT_FALSE(contains(result.out, part)) << part << "\n" << result.out;
  EXPECT_EQ(result.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, Period,
    ::testing::Values(
        PeriodCase{"a stray QSO of 2019 titles nothing", with(afternoon(), {kStray}), {},
                   {"CONTEST  2024 \n", "Total\t 4\t 8\t 4\n"}, {}, kOneOutside},
        PeriodCase{"the stray QSO is said with the period",
                   with(afternoon(), {kStray}),
                   {"--check"},
                   {"1 QSO not scored (problem):\n  record 5 (byte ",
                    "EA9ZZ on 40: not scored: outside the contest period 2024-02-17 12:00 to 2024-02-18 12:00 (before "
                    "it), the log's busiest 24 hours; --start and --end set another\n",
                    "5 QSOs, 4 scored\n"},
                   {},
                   ""},
        PeriodCase{"the rates of the period alone",
                   with(afternoon(), {kStray}),
                   {"--rates", "--break", "120"},
                   {"On time: 2:50; off time: 0:00\n", "Projected score: ", " by 2024-02-18 12:00 ",
                    "2024-02-17 12:00    .    .    1    .    .    .     1"},
                   {"2019"},
                   kOneOutside},
        // Its start is in it, its end is not.
        PeriodCase{"a whole hour's 24 hours, the end left out",
                   {{"EA1AA", "1200"}, {"EA2AA", "1230"}, {"EA3AA", "1159", "40m", "123", "20240218"},
                    {"EA4AA", "1200", "40m", "123", "20240218"}},
                   {"--check"},
                   {"Total\t 3\t 6\t 1\n",
                    "EA4AA on 40: not scored: outside the contest period 2024-02-17 12:00 to 2024-02-18 12:00 (after it)"},
                   {},
                   ""},
        // Two days of four QSOs each: the first is the contest's.
        PeriodCase{"the earliest of equal days",
                   with(afternoon(), {{"DL1AA", "1200", "40m", "123", "20240220"}, {"DL2AA", "1210", "40m", "123", "20240220"},
                                      {"DL3AA", "1220", "40m", "123", "20240220"}, {"DL4AA", "1230", "40m", "123", "20240220"}}),
                   {"--check=not-scored"},
                   {"4 QSOs not scored (problem):\n", "DL1AA on 40: not scored: outside the contest period 2024-02-17 "
                                                      "12:00 to 2024-02-18 12:00 (after it)"},
                   {"EA1AA on 40: not scored"},
                   ""},
        PeriodCase{"the busier of two days",
                   with(afternoon(), {{"DL1AA", "1200", "40m", "123", "20240220"}, {"DL2AA", "1210", "40m", "123", "20240220"},
                                      {"DL3AA", "1220", "40m", "123", "20240220"}, {"DL4AA", "1230", "40m", "123", "20240220"},
                                      {"DL5AA", "1240", "40m", "123", "20240220"}}),
                   {"--check=not-scored"},
                   {"4 QSOs not scored (problem):\n", "EA1AA on 40: not scored: outside the contest period 2024-02-20 "
                                                      "12:00 to 2024-02-21 12:00 (before it)"},
                   {"DL1AA on 40: not scored"},
                   ""},
        PeriodCase{"given dates rule", with(afternoon(), {kStray}), {"--start", "2019-01-01", "--end", "2025-01-01"},
                   {"CONTEST  2019 \n", "Total\t 5\t 10\t 4\n"}, {}, ""},
        PeriodCase{"all is played with --all", with(afternoon(), {kStray}), {"--all"},
                   {"CONTEST  2019 \n", "Total\t 5\t 10\t 4\n"}, {}, ""}),
    testing::ByWhat());

// A log of two days can bring a finding for every QSO of the other day: the words stop at
// the cap, the counts do not.
TEST_F(RunTest, EveryQsoNotScoredIsCountedPastTheListed) {
  std::vector<LogQso> log = afternoon();
  const std::size_t off = FindingCap::kListedPerKind + 2;
  for (std::size_t i = 0; i < off; ++i) log.push_back({"W" + std::to_string(i) + "XX", "1300", "6m"});
  writeFile(path("log.adi"), adifLog(log));
  const HostOutput plain = run({path("log.adi").string()});
  ASSERT_EQ(plain.exitCode, kExitOk) << plain.err;
  EXPECT_EQ(plain.err, "norvel-host: 1002 QSOs outside the contest not scored, see --check\n");
  const HostOutput json = run({"--json", path("log.adi").string()});
  EXPECT_TRUE(contains(json.out, "\"notScored\": " + std::to_string(off))) << json.out.substr(0, 2000);
  const HostOutput listed = run({"--check=not-scored", path("log.adi").string()});
  EXPECT_TRUE(contains(listed.out, "(and 2 more like it, not listed)")) << listed.out.substr(0, 2000);
}

// The goal is the afternoon less its last QSO, with a stray QSO of its own.
TEST_F(RunTest, TheGoalFindsItsOwnPeriod) {
  std::vector<LogQso> goal = afternoon();
  goal.pop_back();
  goal.push_back(kStray);
  writeFile(path("goal.adi"), adifLog(goal));
  writeFile(path("log.adi"), adifLog(afternoon()));
  const HostOutput result = run({"--goal", path("goal.adi").string(), path("log.adi").string()});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_TRUE(contains(result.out, "Goal: score 9, 3 QSOs\n")) << result.out;
  EXPECT_TRUE(contains(result.out, "\n   1  2024-02-17 12:00     1        3          1           3      0\n")) << result.out;
}

// The follower's period starts at its first QSO's hour and stays there when a QSO logged
// earlier comes in a rewrite.
TEST_F(RunTest, TheFollowersPeriodDoesNotMove) {
  writeFile(path("log.adi"), adifLog({{"EA1AA", "1234"}}));
  Follower follower;
  follower.start(followOptions("log.adi", {"--rates"}));
  ASSERT_TRUE(contains(follower.outWith("Projected score"), " by 2024-02-18 12:00 ")) << follower.out();
  writeFile(path("log.adi"), adifLog({{"EA2AA", "1010", "20m"}, {"EA1AA", "1234"}}));
  const std::string lines = follower.outWith("rescored");
  const std::string after = lines.substr(lines.find("rescored"));
  EXPECT_TRUE(contains(after, " by 2024-02-18 12:00 ")) << lines;
  EXPECT_EQ(follower.finish(), kExitOk) << follower.err();
  EXPECT_TRUE(contains(follower.out(), "Total\t 2\t 4\t 2\n")) << follower.out();
}

}  // namespace
}  // namespace norvel::host
