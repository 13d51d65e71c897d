// --mults counts what the summary counts, the QSOs without a country as a row of their own;
// a call typed into the follower on a band outside the contest is said to be so, with what
// it would be worth on the bands that count.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/support/RunFixture.h"
#include "tests/host/support/TypedInput.h"
#include "tests/support/CaseName.h"

namespace norvel::host {
namespace {

using namespace run_fixture;

// The multipliers of each band as the summary's lines give them.
std::map<std::string, int> summaryMultipliers(const std::string& out) {
  std::map<std::string, int> by;
  std::istringstream lines(out.substr(0, out.find("Total\t")));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream cells(line);
    std::string band;
    int qsos = 0, points = 0, multipliers = 0;
    if (std::getline(cells, band, '\t') && cells >> qsos >> points >> multipliers) by[band] = multipliers;
  }
  return by;
}

// The same from the --mults table's Total row, under its band columns.
std::map<std::string, int> tableMultipliers(const std::string& out) {
  std::map<std::string, int> by;
  const std::size_t head = out.find("\nCountry ");
  if (head == std::string::npos) return by;
  std::istringstream bands(out.substr(head + 9, out.find('\n', head + 1) - head - 9));
  const std::size_t total = out.find("\nTotal     ", head);
  std::istringstream counts(out.substr(total + 11, out.find('\n', total + 1) - total - 11));
  std::string band;
  int count = 0;
  while (bands >> band && counts >> count) {
    if (count > 0) by[band] = count;
  }
  return by;
}

struct MultsCase {
  const char* what;
  std::vector<LogQso> log;
  std::string heading;  // the table's first line
};
void PrintTo(const MultsCase& c, std::ostream* os) { *os << c.what; }

class MultsTotal : public RunTest, public ::testing::WithParamInterface<MultsCase> {};

TEST_P(MultsTotal, AreTheSummarys) {
  writeFile(path("log.adi"), adifLog(GetParam().log));
  const HostOutput result = run({"--mults", path("log.adi").string()});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_EQ(tableMultipliers(result.out), summaryMultipliers(result.out)) << result.out;
  EXPECT_TRUE(contains(result.out, GetParam().heading + "\n")) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Logs, MultsTotal,
    ::testing::Values(
        MultsCase{"countries alone", {{"EA3XY"}, {"DL1ABC", "1201", "20m"}}, "Multipliers: 2 in 2 countries"},
        MultsCase{"and QSOs without a country",
                  {{"EA3XY"}, {"ZZ1ZZ", "1201"}, {"ZZ2ZZ", "1202"}, {"ZZ1ZZ", "1203"}, {"ZZ3ZZ", "1204", "20m"}},
                  "Multipliers: 3 in 1 country and the QSOs without a country on 2 bands"},
        MultsCase{"one QSO without a country", {{"ZZ1ZZ"}},
                  "Multipliers: 1, the QSOs without a country on 1 band"}),
    testing::ByWhat());

// The sample, most of whose calls the test's country file does not know.
TEST_F(RunTest, TheSamplesMultipliersAreTheSummarys) {
  writeFile(path("sample.adi"), readFile(testing::besideExecutable("host-cabrillo-sample-log.adi")));
  const HostOutput result = run({"--mults", "--country", "UA", "--continent", "EU", path("sample.adi").string()});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_EQ(tableMultipliers(result.out), summaryMultipliers(result.out)) << result.out;
  EXPECT_TRUE(contains(result.out, "\nno country    x    x    x    x    x    x\n")) << result.out;
}

TEST_F(RunTest, ATypedCallOnABandOutsideTheContestIsSaidSoWithItsWorth) {
  writeFile(path("log.adi"), adifLog({{"EA3XY"}, {"ZZ1ZZ", "1201"}}));
  TypedInput input;
  ASSERT_NE(input.file(), nullptr);
  Follower follower;
  follower.stop.stopAtEndOf(input.file(), true);
  follower.start(followOptions("log.adi"));
  ASSERT_TRUE(contains(follower.outWith("Score = "), "Score = ")) << follower.err();
  input.type("EA3XY 17\nK1AB 17m\nZZ2ZZ 30\n");
  const std::string answers = follower.outWith("ZZ2ZZ is");
  // Spain, 2 points: a duplicate on 40 m, a new multiplier elsewhere.
  EXPECT_TRUE(contains(answers, "EA3XY is EA, EU: 17 is not a band of the contest, where it scores nothing; on the "
                                "contest's bands: 160 and 80 new multiplier, 2 points and a multiplier; 40 duplicate, "
                                "nothing; 20, 15 and 10 new multiplier, 2 points and a multiplier\n"))
      << answers;
  EXPECT_TRUE(contains(answers, "K1AB is K, NA: 17 is not a band of the contest, where it scores nothing; on the "
                                "contest's bands: 160, 80, 40, 20, 15 and 10 new multiplier, 4 points and a multiplier\n"))
      << answers;
  // The QSOs without a country have their multiplier on 40 m already.
  EXPECT_TRUE(contains(answers, "ZZ2ZZ is in no country: 30 is not a band of the contest, where it scores nothing; "
                                "on the contest's bands: 160 and 80 new multiplier, 4 points and a multiplier; 40 "
                                "ordinary QSO, 4 points; 20, 15 and 10 new multiplier, 4 points and a multiplier\n"))
      << answers;
  input.close();
  EXPECT_EQ(follower.finish(), kExitOk) << follower.err();
  EXPECT_TRUE(contains(follower.out(), "Total\t 2\t 6\t 2\n")) << "nothing typed is stored\n" << follower.out();
}

}  // namespace
}  // namespace norvel::host
