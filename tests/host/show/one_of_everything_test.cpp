// A log of one of everything, one QSO, one duplicate, one rejected exchange, one hour, one
// point, one QSO not scored, one record skipped, through every output: each count of one
// takes its noun in the singular.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/show/Rates.h"
#include "tests/host/support/RunFixture.h"
#include "tests/host/support/TypedInput.h"
#include "tests/support/CaseName.h"

namespace norvel::host {
namespace {

using namespace run_fixture;

// At home on 40 m (1 point, 1 multiplier) with a report for a serial, its duplicate ten
// minutes on, a QSO on 30 m and a record without a call.
std::string oneOfEverything() {
  return adifLog({{"DL1ABC", "1200", "40m", "59"}, {"DL1ABC", "1210", "40m", "001"}, {"DL2ABC", "1220", "30m"}}) +
         "<QSO_DATE:8>20240217<TIME_ON:4>1230<BAND:3>40m<EOR>\n";
}

// "1 QSOs", "1 points an hour", "1 new multipliers": a count of one before a plural.
std::vector<std::string> pluralsOfOne(const std::string& text) {
  static const std::regex kPluralOfOne(R"((^|[^0-9.:,])1 (new |more )?[A-Za-z-]*[a-zA-Z]s\b)");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kPluralOfOne); it != std::sregex_iterator(); ++it) {
    const std::size_t lineStart = text.rfind('\n', static_cast<std::size_t>(it->position())) + 1;
    found.push_back(text.substr(lineStart, text.find('\n', lineStart) - lineStart));
  }
  return found;
}

struct OutputCase {
  const char* what;
  std::vector<std::string> args;
  std::string shown;  // a part of the output, that it is there at all
};
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.what; }

class OneOfEverything : public RunTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OneOfEverything, IsCountedInTheSingular) {
  writeFile(path("one.adi"), oneOfEverything());
  std::vector<std::string> args;
  for (const std::string& a : GetParam().args) args.push_back(a == "LOG" ? path("one.adi").string() : a == "SVG" ? path("c.svg").string() : a);
  args.push_back(path("one.adi").string());
  const HostOutput result = run(args);
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  const std::string all = result.out + result.err + readFile(path("c.svg"));
  EXPECT_TRUE(contains(all, GetParam().shown)) << all;
  EXPECT_EQ(pluralsOfOne(all), std::vector<std::string>{}) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, OneOfEverything,
    ::testing::Values(OutputCase{"summary", {}, "Total\t 1\t 1\t 1\n"},
                      OutputCase{"check", {"--check=all"}, "1 duplicate (problem)"},
                      OutputCase{"json", {"--json", "--rates", "--mults"}, "\"duplicates\": 1,"},
                      OutputCase{"rates", {"--rates", "--break", "1"}, "Projected score"},
                      OutputCase{"mults", {"--mults"}, "Multipliers: 1 in 1 country\n"},
                      OutputCase{"goal", {"--goal", "LOG"}, "Goal: score 2, 1 QSO\n"},
                      OutputCase{"chart", {"--chart", "SVG"}, "score 2, 1 QSO<"}),
    testing::ByWhat());

TEST_F(RunTest, OneOfEverythingFollowedIsCountedInTheSingular) {
  const std::string log = oneOfEverything();
  const std::size_t second = log.find("<CALL:6>DL1ABC", 10);
  writeFile(path("one.adi"), log.substr(0, second));
  TypedInput input;
  ASSERT_NE(input.file(), nullptr);
  Follower follower;
  follower.stop.stopAtEndOf(input.file(), true);
  follower.start(followOptions("one.adi", {"--rates", "--mults", "--break", "1"}));
  ASSERT_TRUE(contains(follower.outWith("Projected score"), "Projected score")) << follower.err();
  appendFile(path("one.adi"), log.substr(second));
  ASSERT_TRUE(contains(follower.outWith("12:10 DL1ABC"), "12:10 DL1ABC")) << follower.err();
  input.type("DL1ABC 17\n");
  ASSERT_TRUE(contains(follower.outWith("DL1ABC is"), "DL1ABC is")) << follower.err();
  input.close();
  EXPECT_EQ(follower.finish(), kExitOk) << follower.err();
  const std::string all = follower.out() + follower.err();
  EXPECT_EQ(pluralsOfOne(all), std::vector<std::string>{}) << all;
}

// Figures of one the fixture cannot make: a score growing by one point an hour.
TEST(RateLinesOfOne, AreInTheSingular) {
  rates::RateReport report;
  report.qsos = 1;
  report.breakMinutes = 1;
  report.projection = rates::Projection{.end = 0, .rateFrom = 0, .scorePerHour = 1.2, .score = 3};
  for (const std::string& line : {rates::projectionLine(report), rates::rateLine(report), rates::rateTable(report)}) {
    EXPECT_EQ(pluralsOfOne(line), std::vector<std::string>{}) << line;
  }
}

// The note said when the plug-in loses one QSO.
TEST(LossNoteOfOne, IsInTheSingular) {
  RunResult run;
  run.summary = "Band\tQSOs\tPoints\tDXCC\r\n40\t 1\t 1\t 1\r\nTotal\t 1\t 1\t 1\r\nScore = 1 + 1 = 2 \r\n";
  run.mustCount = 1;
  run.lost = 1;
  EXPECT_EQ(pluralsOfOne(lossNote(run).value_or("")), std::vector<std::string>{}) << lossNote(run).value_or("");
  run.lost = 0;
  run.mustCount = 2;
  EXPECT_EQ(pluralsOfOne(lossNote(run).value_or("")), std::vector<std::string>{}) << lossNote(run).value_or("");
}

}  // namespace
}  // namespace norvel::host
