// The check an operator reads to the end: each group lists its first ten findings and says
// how to list the rest, which --check=KIND, --check=all and --json list whole; every line
// names the QSO's time beside its record and byte.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/support/RunFixture.h"
#include "tests/support/CaseName.h"

namespace norvel::host {
namespace {

using namespace run_fixture;

// Spain at 12:00, then twelve duplicates of it a minute apart, and a QSO on 30 m at 12:30.
std::vector<LogQso> repeated() {
  std::vector<LogQso> log = {{"EA3XY", "1200"}};
  for (int minute = 1; minute <= 12; ++minute) log.push_back({"EA3XY", std::to_string(1200 + minute)});
  log.push_back({"EA4XY", "1230", "30m"});
  return log;
}

struct ListingCase {
  const char* what;
  std::vector<std::string> args;
  std::size_t duplicatesListed;
  std::vector<std::string> shown;
  std::vector<std::string> notShown;
};
void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.what; }

class CheckListing : public RunTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(CheckListing, ShowsTenOfAGroupUnlessAskedForAll) {
  const std::string log = adifLog(repeated());
  writeFile(path("log.adi"), log);
  std::vector<std::string> args = GetParam().args;
  args.push_back(path("log.adi").string());
  const HostOutput result = run(args);
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_EQ(countOf(result.out, "EA3XY on 40: duplicate of record 1"), GetParam().duplicatesListed) << result.out;
  for (std::string part : GetParam().shown) {
    // BYTE stands for where the nth record starts.
    if (const auto at = part.find("BYTE"); at != std::string::npos) {
      std::size_t digits = 0;
      const int record = std::stoi(part.substr(at + 4), &digits);
      std::size_t byte = 0;
      for (int n = 0; n < record; ++n) byte = log.find("<CALL:", byte + 1);
      part.replace(at, 4 + digits, std::to_string(byte));
    }
    EXPECT_TRUE(contains(result.out, part)) << part << "\n" << result.out;
  }
  for (const std::string& part : GetParam().notShown) EXPECT_FALSE(contains(result.out, part)) << part << "\n" << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Picks, CheckListing,
    ::testing::Values(
        ListingCase{"ten of a group, then how to list the rest",
                    {"--check"},
                    10,
                    {"12 duplicates (problem):\n  record 2 (byte BYTE2, 12:01): EA3XY on 40: duplicate of record 1 (2024-02-17 12:00)\n",
                     "  record 11 (byte BYTE11, 12:10): EA3XY on 40: duplicate of record 1 (2024-02-17 12:00)\n"
                     "  and 2 more: --check=duplicate lists them\n",
                     "1 QSO not scored (problem):\n  record 14 (byte BYTE14, 12:30): EA4XY on 30: not scored"},
                    {"record 12 ("}},
        ListingCase{"the kind asked for whole", {"--check=duplicate"}, 12,
                    {"  record 13 (byte BYTE13, 12:12): EA3XY on 40: duplicate of record 1 (2024-02-17 12:00)\n"},
                    {"more: --check", "not scored (problem)"}},
        ListingCase{"all of them", {"--check=all"}, 12, {"1 new multiplier (information):\n  record 1 (byte BYTE1, 12:00): "}, {"more: --check"}},
        ListingCase{"as JSON", {"--json"}, 12, {"\"record\": 13,"}, {"more: --check"}}),
    testing::ByWhat());

}  // namespace
}  // namespace norvel::host
