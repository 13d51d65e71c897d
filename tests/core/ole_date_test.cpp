// Every edge of reading the host's date record, tabled once here; the tests at the plug-in's
// and the report's boundary keep only the rows that show the record crossing them.
#include <cfloat>
#include <climits>
#include <limits>

#include <gtest/gtest.h>

#include "store/OleDate.h"
#include "tests/support/CaseName.h"

namespace norvel {
namespace {

struct DateCase {
  const char* what;
  COleDateTime date;
  bool valid;
  CivilTime expected;
};

using ::testing::TestWithParam;

class OleDateTest : public TestWithParam<DateCase> {};

TEST_P(OleDateTest, ReadsCalendarTime) {
  const DateCase& c = GetParam();
  const auto t = toCivilTime(c.date);
  ASSERT_EQ(t.has_value(), c.valid);
  if (!c.valid) {
    EXPECT_EQ(yearText(c.date), "");
    return;
  }
  EXPECT_EQ(t->year, c.expected.year);
  EXPECT_EQ(t->month, c.expected.month);
  EXPECT_EQ(t->day, c.expected.day);
  EXPECT_EQ(t->hour, c.expected.hour);
  EXPECT_EQ(t->minute, c.expected.minute);
  EXPECT_EQ(t->second, c.expected.second);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Dates, OleDateTest,
    ::testing::Values(
        DateCase{"epoch", {0.0, kOleDateValid}, true, {1899, 12, 30, 0, 0, 0}},
        DateCase{"afternoon", {45343.6146, kOleDateValid}, true, {2024, 2, 21, 14, 45, 1}},
        DateCase{"leap day", {45351.5, kOleDateValid}, true, {2024, 2, 29, 12, 0, 0}},
        DateCase{"negative day, time runs forward", {-1.25, kOleDateValid}, true, {1899, 12, 29, 6, 0, 0}},
        DateCase{"rounds up into next day", {0.9999999, kOleDateValid}, true, {1899, 12, 31, 0, 0, 0}},
        DateCase{"half second rounds up", {0.5 + 0.5 / 86400.0, kOleDateValid}, true, {1899, 12, 30, 12, 0, 1}},
        DateCase{"smallest positive number", {kDenormMin, kOleDateValid}, true, {1899, 12, 30, 0, 0, 0}},
        DateCase{"first day of year 100", {-657434.0, kOleDateValid}, true, {100, 1, 1, 0, 0, 0}},
        DateCase{"last second of 9999", {2958465.0 + 86399.0 / 86400.0, kOleDateValid}, true,
                 {9999, 12, 31, 23, 59, 59}},
        DateCase{"before year 100", {-657435.0, kOleDateValid}, false, {}},
        DateCase{"rounds past 9999", {2958465.9999999, kOleDateValid}, false, {}},
        DateCase{"after 9999", {2958466.0, kOleDateValid}, false, {}},
        DateCase{"largest number", {DBL_MAX, kOleDateValid}, false, {}},
        DateCase{"most negative number", {-DBL_MAX, kOleDateValid}, false, {}},
        DateCase{"invalid status", {45343.5, kOleDateInvalid}, false, {}},
        DateCase{"null status", {45343.5, kOleDateNull}, false, {}},
        DateCase{"unknown status", {45343.5, 7}, false, {}},
        DateCase{"status 3", {45343.5, 3}, false, {}},
        DateCase{"status minus 1", {45343.5, -1}, false, {}},
        DateCase{"status INT_MIN", {45343.5, INT_MIN}, false, {}},
        DateCase{"status INT_MAX", {45343.5, INT_MAX}, false, {}},
        DateCase{"NaN", {kNaN, kOleDateValid}, false, {}},
        DateCase{"infinity", {kInf, kOleDateValid}, false, {}},
        DateCase{"minus infinity", {-kInf, kOleDateValid}, false, {}}),
    testing::ByWhat());

TEST(YearText, IsFourDigitsWhateverTheYear) {
  EXPECT_EQ(yearText({45343.6146, kOleDateValid}), "2024");
  EXPECT_EQ(yearText({-657434.0, kOleDateValid}), "0100");
}

}  // namespace
}  // namespace norvel
