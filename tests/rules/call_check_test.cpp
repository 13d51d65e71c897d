// What CheckCall0 and IsValidExchg0 answer, case by case, through the core and through the
// built plug-in.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/rules/CoreAndPluginRuns.h"
#include "tests/support/CaseName.h"
#include "tests/support/PluginPath.h"

namespace norvel {
namespace {

using testing::Qso;

struct CheckCase {
  const char* what;
  std::vector<Qso> stored;
  host::CheckCallArgs args;  // call, country, band, comparison band; null where the host leaves one out
  int expected;
};

const Qso kDl20{"DL1ABC", "20", "DL", "EU"};

const CheckCase kCheckCases[] = {
    {"nothing stored is a new multiplier", {}, {"DL1ABC", "DL", "20", "20"}, 2},
    {"20M against 20m is the same band", {}, {"DL1ABC", "DL", "20M", "20m"}, 2},
    {"20 against 40 is another band", {}, {"DL1ABC", "DL", "20", "40"}, 4},
    {"another band comes before the duplicate", {kDl20}, {"DL1ABC", "DL", "20", "40"}, 4},
    {"an empty comparison band is another band", {}, {"DL1ABC", "DL", "20", ""}, 4},
    {"a missing comparison band skips the band test", {kDl20}, {"DL1ABC", "DL", "20", nullptr}, 0},
    {"a missing band skips the band test and counts as empty", {{"DL1ABC", "", "DL", "EU"}},
     {"DL1ABC", "DL", nullptr, "40"}, 0},
    {"bytes above 127 do not fold", {}, {"DL1ABC", "DL", "20\xC4", "20\xE4"}, 4},
    {"UTF-8 letters do not fold", {}, {"DL1ABC", "DL", "\xC3\x84", "\xC3\xA4"}, 4},
    {"the neighbours of the letters do not fold", {}, {"DL1ABC", "DL", "@[", "`{"}, 4},
    {"equal bytes above 127 are the same band", {{"DL1ABC", "\x80\xFF", "DL", "EU"}},
     {"DL1ABC", "DL", "\x80\xFF", "\x80\xFF"}, 0},
    {"the duplicate is looked up on the band, not the comparison band", {{"DL1ABC", "20M", "DL", "EU"}},
     {"DL1ABC", "DL", "20M", "20m"}, 0},
    {"an empty country comes before the duplicate", {kDl20}, {"DL1ABC", "", "20", "20"}, 1},
    {"a missing country counts as empty", {kDl20}, {"DL1ABC", nullptr, "20", "20"}, 1},
    {"the same call on the same band is a duplicate", {kDl20}, {"DL1ABC", "DL", "20", "20"}, 0},
    {"a call in other letter case is no duplicate", {kDl20}, {"dl1abc", "DL", "20", "20"}, 1},
    {"after the band test bands compare exactly", {{"DL1ABC", "20m", "DL", "EU"}}, {"DL1ABC", "DL", "20M", "20M"}, 2},
    {"the same call on another band is no duplicate", {{"DL1ABC", "40", "DL", "EU"}}, {"DL1ABC", "DL", "20", "20"},
     2},
    {"a worked country on the band brings no multiplier", {kDl20}, {"DL2XYZ", "DL", "20", "20"}, 1},
    {"countries compare with letter case", {kDl20}, {"DL2XYZ", "dl", "20", "20"}, 2},
    {"a QSO without a call still holds its country", {{"", "20", "DL", "EU"}}, {"DL2XYZ", "DL", "20", "20"}, 1},
    {"a missing call counts as empty", {{"", "20", "DL", "EU"}}, {nullptr, "DL", "20", "20"}, 0},
};

class CheckCall : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckCall, AnswersWithTheFirstDecidingStep) {
  const CheckCase& c = GetParam();
  for (const auto& run : testing::scoringRuns()) {
    SCOPED_TRACE(run->name());
    run->reset({"UA3XYZ", "UA", "EU", 0});
    for (const Qso& q : c.stored) run->add(q);
    EXPECT_EQ(run->checkCall(c.args), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckCall, ::testing::ValuesIn(kCheckCases), testing::ByWhat());

TEST(CheckCall0, LeavesItsTwoBuffersUnwritten) {
  PluginLibrary plugin(testing::pluginPath());
  char first[16], second[16];
  std::memset(first, 'x', sizeof first);
  std::memset(second, 'y', sizeof second);
  plugin.api().CheckCall0("DL1ABC", 0, 0, "", "", "", "", "", "", "", "", "", "", "DL", 0, 0, 0, 0.0, 0.0, "", "", "",
                          "", "", "20", "20", first, second);
  EXPECT_EQ(std::string(first, sizeof first), std::string(sizeof first, 'x'));
  EXPECT_EQ(std::string(second, sizeof second), std::string(sizeof second, 'y'));
}

struct ExchangeCase {
  const char* what;
  const char* exchange;
  int valid;
};

const ExchangeCase kExchangeCases[] = {
    {"three digits", "001", 1},
    {"four digits", "1234", 1},
    {"a zero before 599", "0599", 1},
    {"599 after it", "5990", 1},
    {"599 itself", "599", 0},
    {"two digits", "12", 0},
    {"five digits", "12345", 0},
    {"a letter", "59A", 0},
    {"a leading blank", " 12", 0},
    {"a sign", "+123", 0},
    {"bytes above 127", "\xB9\xB2\xB3", 0},
    {"empty", "", 0},
    {"missing", nullptr, 0},
};

class IsValidExchange : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(IsValidExchange, TakesThreeOrFourDigitsOtherThan599) {
  for (const auto& run : testing::scoringRuns()) {
    SCOPED_TRACE(run->name());
    EXPECT_EQ(run->isValidExchange(GetParam().exchange), GetParam().valid);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IsValidExchange, ::testing::ValuesIn(kExchangeCases), testing::ByWhat());

}  // namespace
}  // namespace norvel
