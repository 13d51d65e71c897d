// Values no host should send but a damaged log can: texts of a mebibyte, day counts that
// are no date, statuses other than valid, extreme frequencies, control and high bytes.
// Each call must return and give a defined answer.
#include <climits>
#include <limits>
#include <string>

#include "tests/reliability/EntryPointArgs.h"
#include "tests/support/CaseName.h"
#include "tests/support/LoadedPlugin.h"

namespace norvel::testing {
namespace {

const std::string& mebibyteText() {
  static const std::string text = [] {
    std::string t(1 << 20, 'W');
    t[0] = 'D';  // not all one byte, so a cut shows
    return t;
  }();
  return text;
}

class HugeTexts : public LoadedPlugin {};

TEST_F(HugeTexts, ResetKeepsAHugeOwnCall) {
  const std::string& huge = mebibyteText();
  ResetArgList args(&start);
  for (std::size_t p : ResetArgList::kTexts) args.text[p] = huge.c_str();
  ASSERT_EQ(args.call(api()), 1);
  EXPECT_NE(summary().find("Contestant: " + huge + "\r\n"), std::string::npos);
}

TEST_F(HugeTexts, AQsoWhoseEveryTextIsHugeIsStoredAndScored) {
  reset();
  const std::string& huge = mebibyteText();
  QsoArgList args(&start);
  for (std::size_t p : QsoArgList::kTexts) args.text[p] = huge.c_str();
  ASSERT_EQ(args.call(api().AddData0), 1);

  // Another country and continent than the own: 4 points, one multiplier.
  EXPECT_EQ(bandLine(summary(), huge), huge + "\t 1\t 4\t 1");
  EXPECT_EQ(check(huge.c_str(), huge.c_str(), huge.c_str()), 0);
  CheckArgList hugeCheck;
  for (std::size_t p : CheckArgList::kTexts) hugeCheck.text[p] = huge.c_str();
  EXPECT_EQ(hugeCheck.call(api()), 0);

  ASSERT_EQ(args.call(api().RemoveData0), 1);
  EXPECT_EQ(bandLine(summary(), huge), huge + "\t 0\t 0\t 0");
}

TEST_F(HugeTexts, AHugeExchangeIsRejected) {
  const std::string digits(1 << 20, '1');
  const std::string& huge = mebibyteText();
  EXPECT_EQ(api().IsValidExchg0(digits.c_str(), huge.c_str(), huge.c_str(), huge.c_str(), 0, 0, 0), 0);
  EXPECT_EQ(api().GetExchgCount0(huge.c_str(), huge.c_str(), huge.c_str()), 1);
}

struct StartCase {
  const char* what;
  double dayCount;
  std::int32_t status;
  const char* year;  // in the summary's title
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The record crosses by pointer, its day count a double and its status a 32-bit integer (a
// narrower read would take INT_MIN for valid); every other edge is the core's date table's.
const StartCase kStartCases[] = {
    {"an ordinary date", 45343.6146, kOleDateValid, "2024"},
    {"first day of year 100", -657434.0, kOleDateValid, "0100"},
    {"NaN", kNaN, kOleDateValid, ""},
    {"status null", 45343.6146, kOleDateNull, ""},
    {"status INT_MIN", 45343.6146, INT_MIN, ""},
};

class OddStart : public LoadedPlugin, public ::testing::WithParamInterface<StartCase> {};

TEST_P(OddStart, GivesTheYearOrNone) {
  COleDateTime odd{GetParam().dayCount, GetParam().status};
  ASSERT_EQ(host::resetStats(api(), {0, "UA3XYZ", &odd, &odd, "UA", "EU"}), 1);
  const std::string title = std::string("   NORVEL WW DX CONTEST  ") + GetParam().year + " \r\n";
  EXPECT_EQ(summary().rfind(title, 0), 0u) << summary();
}

INSTANTIATE_TEST_SUITE_P(Dates, OddStart, ::testing::ValuesIn(kStartCases), ByWhat());

struct QsoValueCase {
  const char* what;
  unsigned frequencyHz;
  double dayCount;
  std::int32_t status;
};

// The QSO's time takes no part in the score: a day count and a status that are no date
// must not stop the record.
const QsoValueCase kQsoValueCases[] = {
    {"frequency 0", 0u, 45343.6146, kOleDateValid},
    {"frequency 4294967295", 4294967295u, 45343.6146, kOleDateValid},
    {"time NaN", 14070000u, kNaN, kOleDateValid},
    {"time status 7", 14070000u, 45343.6146, 7},
};

class OddQsoValue : public LoadedPlugin, public ::testing::WithParamInterface<QsoValueCase> {};

TEST_P(OddQsoValue, IsStoredAndScoredLikeAnyOther) {
  reset();
  COleDateTime time{GetParam().dayCount, GetParam().status};
  host::QsoCall q;
  q.call = "DL1ABC";
  q.band = "20";
  q.country = "DL";
  q.continent = "EU";
  q.time = &time;
  q.frequencyHz = GetParam().frequencyHz;
  ASSERT_EQ(host::addData(api(), q), 1);
  EXPECT_EQ(bandLine(summary(), "20"), "20\t 1\t 2\t 1");
  EXPECT_EQ(check("DL1ABC", "20"), 0);
}

INSTANTIATE_TEST_SUITE_P(Values, OddQsoValue, ::testing::ValuesIn(kQsoValueCases), ByWhat());

struct OddTextCase {
  const char* what;
  const char* text;
};

const OddTextCase kOddTexts[] = {
    {"control bytes", "\x01\x02\x1b\x1f"},
    {"tab and line break", "A\tB\r\nC"},
    {"DEL and high bytes", "\x7f\x80\xff"},
    {"Latin-1 letters", "\xc4\xd6\xdc"},
    {"a summary line inside", "20\t 9\t 9\t 9\r\nTotal\t 1"},
};

class OddText : public LoadedPlugin, public ::testing::WithParamInterface<OddTextCase> {};

TEST_P(OddText, IsKeptByteForByteAsCallAndAsBand) {
  reset();
  const char* odd = GetParam().text;
  add(odd, "40");
  add("DL1ABC", odd);
  EXPECT_EQ(check(odd, "40"), 0);
  EXPECT_EQ(check("DL1ABC", odd), 0);
  EXPECT_EQ(bandLine(summary(), odd), std::string(odd) + "\t 1\t 2\t 1");
  EXPECT_EQ(bandLine(summary(), "40"), "40\t 1\t 2\t 1");
}

INSTANTIATE_TEST_SUITE_P(Bytes, OddText, ::testing::ValuesIn(kOddTexts), ByWhat());

}  // namespace
}  // namespace norvel::testing
