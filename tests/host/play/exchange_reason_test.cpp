// --check says why the plug-in rejected each exchange, and --rules states the rules without
// a log.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/support/RunFixture.h"
#include "tests/support/CaseName.h"

namespace norvel::host {
namespace {

using namespace run_fixture;

// The line runs from "exchange" to the end of what the host prints; the test itself puts the call
// and the band before it.
struct ReasonCase {
  const char* what;
  std::string exchange;
  std::string line;  // of --check
};
// GoogleTest finds this through argument-dependent lookup and names the case on a failure instead
// of dumping the bytes of the struct.
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.what; }

class RejectedExchange : public RunTest, public ::testing::WithParamInterface<ReasonCase> {};

// A rejected exchange is a finding of the check, not a failure of the run, so the exit code stays
// kExitOk in every case.
TEST_P(RejectedExchange, SaysWhy) {
  writeFile(path("log.adi"), adifLog({{"EA3XY", "1200", "40m", GetParam().exchange}}));
  const HostOutput result = run({"--check", path("log.adi").string()});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  // The newline pins the end of the reason: for 599 the line must stop after "not a serial", so
  // words added behind it fail the case.
  EXPECT_TRUE(contains(result.out, "): EA3XY on 40: " + GetParam().line + "\n")) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Exchanges, RejectedExchange,
    ::testing::Values(ReasonCase{"two digits", "59", "exchange \"59\" rejected: two digits"},
                      ReasonCase{"the report", "599", "exchange \"599\" rejected: the report, not a serial"},
                      ReasonCase{"letters", "5NN", "exchange \"5NN\" rejected: not digits"},
                      ReasonCase{"five digits", "12345", "exchange \"12345\" rejected: five digits"},
                      ReasonCase{"none", "", "exchange \"\" rejected: none received"}),
    testing::ByWhat());

TEST(Rules, AreStatedWithoutALog) {
  const HostOutput result = runHost({"--rules"});
  EXPECT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_TRUE(contains(result.out, "Bands: 160, 80, 40, 20, 15 and 10 m\n")) << result.out;
  // Counts line ends, so 14 lines pass and a fifteenth fails.
  EXPECT_LE(countOf(result.out, "\n"), 14u) << result.out;
  EXPECT_TRUE(contains(runHost({"--help"}).out, "\n  --rules ")) << "--help names --rules";
}

}  // namespace
}  // namespace norvel::host
