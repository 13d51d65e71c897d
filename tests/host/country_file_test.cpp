// Callsigns resolved on a small country file in the cty.dat format, as contest loggers
// resolve them.
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ErrorText.h"
#include "host/CountryFile.h"
#include "support/CaseName.h"
#include "support/PluginPath.h"

namespace norvel::host {
namespace {

using ::testing::HasSubstr;

// The local static is loaded on the first call and shared by the cases after it; if load throws,
// it stays unset and the next call tries again.
const CountryFile& fixture() {
  static const CountryFile file = CountryFile::load(testing::besideExecutable("host-fixture-cty.dat"));
  return file;
}

// googletest refuses two equal test names in a suite, and the name generator sees only this struct
// and its index, so keep what distinct.
struct ResolveCase {
  const char* what;
  const char* call;
  const char* prefix;  // null: no country
  const char* continent;
};

class CountryResolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(CountryResolve, FindsPrimaryPrefixAndContinent) {
  const ResolveCase& c = GetParam();
  const std::optional<Country> country = fixture().resolve(c.call);
  if (!c.prefix) {
    // The message is evaluated only when the expectation fails, that is when a country was found,
    // so the dereference never meets an empty optional.
    EXPECT_FALSE(country.has_value()) << country->prefix;
    return;
  }
  // ASSERT rather than EXPECT, to leave the test before the lines below dereference an empty
  // optional.
  ASSERT_TRUE(country.has_value());
  EXPECT_EQ(country->prefix, c.prefix);
  EXPECT_EQ(country->continent, c.continent);
}

// Several rows work as pairs. UA3XYZ/9 gives UA9 in Asia because the digit behind the slash
// replaces the 3, and UA9XYZ/3 goes the other way to UA in Europe. TA1ABC and TA2ABC share the
// prefix TA but differ in continent. DL1ABC/MM has no country although DL1ABC alone has one.
INSTANTIATE_TEST_SUITE_P(
    Calls, CountryResolve,
    ::testing::Values(
        ResolveCase{"one-letter prefix", "RA3XYZ", "UA", "EU"},
        ResolveCase{"longest prefix wins", "UA9ABC", "UA9", "AS"},
        ResolveCase{"prefix with zone overrides", "RA9XYZ", "UA9", "AS"},
        ResolveCase{"exact call before prefix", "UA3NRV", "UA9", "AS"},
        ResolveCase{"exact call on a second line", "UA6ZZZ", "UA9", "AS"},
        ResolveCase{"exact call with a slash", "R9FCH/6", "UA", "EU"},
        ResolveCase{"exact call after dropping /P", "AH6NRV/P", "K", "NA"},
        ResolveCase{"lower case", "dl1abc", "DL", "EU"},
        ResolveCase{"prefix in front", "EA8/DL1ABC", "EA8", "AF"},
        ResolveCase{"prefix behind", "DL1ABC/EA8", "EA8", "AF"},
        ResolveCase{"prefix in front and /P", "KH6/W1ABC/P", "KH6", "OC"},
        ResolveCase{"portable", "UA9ABC/P", "UA9", "AS"},
        ResolveCase{"mobile", "EA8AB/M", "EA8", "AF"},
        ResolveCase{"QRP is no prefix", "DL1ABC/QRP", "DL", "EU"},
        ResolveCase{"call area digit", "UA3XYZ/9", "UA9", "AS"},
        ResolveCase{"call area digit to Europe", "UA9XYZ/3", "UA", "EU"},
        ResolveCase{"maritime mobile", "DL1ABC/MM", nullptr, nullptr},
        ResolveCase{"aeronautical mobile", "W1ABC/AM", nullptr, nullptr},
        ResolveCase{"continent override", "TA1ABC", "TA", "EU"},
        ResolveCase{"same entity without override", "TA2ABC", "TA", "AS"},
        ResolveCase{"exact call with time override", "TA2NRV", "TA", "AS"},
        ResolveCase{"award-only entity mark dropped", "4U1VIC", "4U1V", "EU"},
        ResolveCase{"unknown prefix", "ZZ1ABC", nullptr, nullptr},
        ResolveCase{"empty", "", nullptr, nullptr}),
    testing::ByWhat());

struct BadFileCase {
  const char* what;
  const char* text;
  // A part of the error text; some rows leave out the line number.
  const char* message;
};

class CountryFileReject : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(CountryFileReject, NamesTheLine) {
  // GetParam() is static in googletest, so the lambda needs no capture.
  EXPECT_THAT(testing::errorText<CountryFileError>([] { CountryFile::parse(GetParam().text); }),
              HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CountryFileReject,
    ::testing::Values(
        BadFileCase{"prefix list not ended", "Spain: 14: 37: EU: 40.3: 3.4: -1.0: EA:\n    EA,EB\n",
                    "line 1: the prefixes of Spain are not ended by ';'"},
        BadFileCase{"too few fields", "Spain: 14: 37: EU: 40.3: 3.4: -1.0: EA:\n  EA;\nBad: 1: 2: EU:\n  X;\n",
                    "line 3: an entity line needs eight fields"},
        BadFileCase{"no continent", "Spain: 14: 37: XX: 40.3: 3.4: -1.0: EA:\n  EA;", "line 1: \"XX\" is not a continent"},
        BadFileCase{"bad continent override", "Spain: 14: 37: EU: 40.3: 3.4: -1.0: EA:\n  EA,\n  EB{EUR};",
                    "line 3: \"EUR\" is not a continent"},
        BadFileCase{"override not closed", "Spain: 14: 37: EU: 40.3: 3.4: -1.0: EA:\n  EA(14;", "has an override that is not closed"},
        BadFileCase{"the csv form", "EA,Spain,281,EU,14,37,40.32,3.43,-1.0,EA EB;\n", "line 1: an entity line needs eight fields"},
        BadFileCase{"empty", "\n\n", "no entities"}),
    testing::ByWhat());

}  // namespace
}  // namespace norvel::host
