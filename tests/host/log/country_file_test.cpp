// Callsigns resolved on a small country file in the cty.dat format, as contest loggers
// resolve them.
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ErrorText.h"
#include "host/log/country/CountryFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/PluginPath.h"

namespace norvel::host {
namespace {

using ::testing::HasSubstr;

// The file is loaded at the first call and kept in a function-local static, so the cases of
// CountryResolve share one parsed copy. It is handed out as const: folding changes a CountryFile,
// and these cases expect the WAE entities still apart.
const CountryFile& fixture() {
  static const CountryFile file = CountryFile::load(testing::besideExecutable("host-fixture-cty.dat"));
  return file;
}

// One row serves two suites. CountryResolve takes a null prefix as "resolves to nothing", but
// DxccResolve has no such branch, so each row given to it needs a prefix and a continent.
struct ResolveCase {
  const char* what;
  const char* call;
  const char* prefix;  // null: no country
  // Left unread when prefix is null, so a null here never reaches the comparison.
  const char* continent;
};

class CountryResolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(CountryResolve, FindsPrimaryPrefixAndContinent) {
  const ResolveCase& c = GetParam();
  const std::optional<Country> country = fixture().resolve(c.call);
  if (!c.prefix) {
    // The streamed text is evaluated only when the expectation fails, that is when a country was
    // found, so the empty optional is not dereferenced here.
    EXPECT_FALSE(country.has_value()) << country->prefix;
    return;
  }
  // ASSERT and not EXPECT: it leaves the test before the next lines dereference an empty optional.
  ASSERT_TRUE(country.has_value());
  EXPECT_EQ(country->prefix, c.prefix);
  EXPECT_EQ(country->continent, c.continent);
}

// Many rows work in pairs that differ in one point. UA3NRV is expected under UA9 although RA3XYZ
// and UA9XYZ/3 show area 3 under UA, so the exact listing must beat the prefix. TA1ABC and TA2ABC
// share the prefix TA but not the continent. For KG4 the suffix length decides: AB gives KG4, A
// and ABD give K, while the listed KG4ABC keeps KG4 even with /P. /MM and /AM give no country at
// all, whatever the call before them.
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
        ResolveCase{"WAE entity apart without the DXCC list", "IT9ABC", "IT9", "EU"},
        ResolveCase{"Guantanamo: KG4 with a two-letter suffix", "KG4AB", "KG4", "NA"},
        ResolveCase{"Guantanamo portable", "KG4AB/P", "KG4", "NA"},
        ResolveCase{"KG4 with a three-letter suffix is the USA", "KG4ABD", "K", "NA"},
        ResolveCase{"KG4 with a one-letter suffix is the USA", "KG4A", "K", "NA"},
        ResolveCase{"KG4 call the file lists stays", "KG4ABC/P", "KG4", "NA"},
        ResolveCase{"unknown prefix", "ZZ1ABC", nullptr, nullptr},
        ResolveCase{"empty", "", nullptr, nullptr}),
    testing::ByWhat());

// With cty.csv's DXCC numbers the WAE-only entities ('*') count as the DXCC entity of
// their number, under its prefix; the continent stays where the station is.
const CountryFile& dxccFixture() {
  // Folding changes the file in place, so it happens inside the initializer, before the object
  // becomes const. The text is loaded anew and not taken from fixture(), which must stay unfolded.
  static const CountryFile file = [] {
    CountryFile f = CountryFile::load(testing::besideExecutable("host-fixture-cty.dat"));
    f.foldIntoDxccFile(testing::besideExecutable("host-fixture-cty.csv"));
    return f;
  }();
  return file;
}

class DxccResolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(DxccResolve, WaeEntitiesCountAsTheirDxccEntity) {
  const std::optional<Country> country = dxccFixture().resolve(GetParam().call);
  ASSERT_TRUE(country.has_value());
  EXPECT_EQ(country->prefix, GetParam().prefix);
  EXPECT_EQ(country->continent, GetParam().continent);
  // The answer must be the DXCC entity itself and not the WAE entity under a changed prefix, so
  // its mark has to be off too.
  EXPECT_FALSE(country->waeOnly);
}

INSTANTIATE_TEST_SUITE_P(Calls, DxccResolve,
                         ::testing::Values(ResolveCase{"Sicily is Italy", "IT9ABC", "I", "EU"},
                                           ResolveCase{"African Italy is Italy in Africa", "IG9X", "I", "AF"},
                                           ResolveCase{"Vienna centre is Austria", "4U1VIC", "OE", "EU"},
                                           ResolveCase{"Italy stays", "IK2ABC", "I", "EU"},
                                           ResolveCase{"European Turkey override stays", "TA1ABC", "TA", "EU"},
                                           ResolveCase{"KG4 rule holds", "KG4ABD", "K", "NA"}),
                         testing::ByWhat());

TEST(DxccList, AForeignFileIsRefusedByLine) {
  // Not const and not one of the shared fixtures, because foldIntoDxcc() changes the file it is
  // called on.
  CountryFile file = CountryFile::load(testing::besideExecutable("host-fixture-cty.dat"));
  EXPECT_EQ(file.foldIntoDxcc("*IT9,Sicily,248,EU,15,28,37.5,-14.0,-1.0,IT9;\nI,Italy,248,EU,15,28,42.8,-12.6,-1.0,I;\n"),
            1u);
  EXPECT_THAT(testing::errorText<CountryFileError>([&] { file.foldIntoDxcc("\nSicily: 15: 28: EU: 37.5: -14.0: -1.0: *IT9:\n"); }),
              HasSubstr("line 2: not a line of cty.csv"));
}

// Entries the fixture has no case of: a key listed twice (the first listing counts), a key in
// lower case, continent overrides within a WAE-only entity, which the fold must carry over.
constexpr const char* kOverlappingCty =
    "Canary Islands: 33: 36: AF: 28.32: 15.85: 0.0: EA8:\n"
    "    EA8,ea9,=EA8XYZ;\n"
    "Spain: 14: 37: EU: 40.32: 3.43: -1.0: EA:\n"
    "    EA,EA8,=EA8XYZ,=EA1ABC{AF};\n"
    "Sicily: 15: 28: EU: 37.50: -14.00: -1.0: *IT9:\n"
    "    IT9,IW9{AF},=IT9XYZ(33){AF};\n"
    "Italy: 15: 28: EU: 42.82: -12.58: -1.0: I:\n"
    "    I;\n"
    "Sicily again: 15: 28: EU: 37.50: -14.00: -1.0: *IG9:\n"
    "    IT9,=IT9XYZ;\n";
// The last entity's entries are all listed before: no call is in it, and the fold does not count it.
constexpr const char* kOverlappingCsv =
    "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IT9 IW9;\n"
    "I,Italy,248,EU,15,28,42.82,-12.58,-1.0,I;\n"
    "*IG9,Sicily again,248,EU,15,28,37.50,-14.00,-1.0,IT9;\n";

// There are two prefixes but one continent, since the fold may change the entity of a call and
// never its continent.
struct OverlapCase {
  const char* what;
  const char* call;
  const char* prefix;
  const char* continent;
  const char* dxccPrefix;  // after the fold
};

class CountryFileOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(CountryFileOverlap, FirstListingCountsAndOverridesSurviveTheFold) {
  const OverlapCase& c = GetParam();
  // Held in an optional so that the original can be destroyed in the middle of the test.
  std::optional<CountryFile> file = CountryFile::parse(kOverlappingCty);
  // Copies are looked up on their own once the original is gone.
  const CountryFile plain = *file;
  // Copied before the fold and left mutable. Folding this copy must not show in plain, which is
  // still expected to give the WAE prefix.
  CountryFile folded = *file;
  // Destroys the original before any lookup, so a copy that still pointed into its storage would
  // not go unnoticed.
  file.reset();
  EXPECT_EQ(folded.foldIntoDxcc(kOverlappingCsv), 1u);
  for (const auto& [country, prefix] : {std::pair{plain.resolve(c.call), c.prefix}, std::pair{folded.resolve(c.call), c.dxccPrefix}}) {
    ASSERT_TRUE(country.has_value());
    EXPECT_EQ(country->prefix, prefix);
    EXPECT_EQ(country->continent, c.continent);
  }
}

// EA8XYZ stands under both Canary Islands and Spain, and the first listing gives EA8. EA1ABC is an
// exact entry of Spain with {AF}, while EA2ABC only matches the prefix EA and keeps Spain's EU.
// IT9XYZ carries a zone before its continent, so the reader has to get past (33) to find {AF}.
INSTANTIATE_TEST_SUITE_P(
    Calls, CountryFileOverlap,
    ::testing::Values(OverlapCase{"prefix listed twice", "EA8ABC", "EA8", "AF", "EA8"},
                      OverlapCase{"exact call listed twice", "EA8XYZ", "EA8", "AF", "EA8"},
                      OverlapCase{"lower-case prefix in the file", "EA9ABC", "EA8", "AF", "EA8"},
                      OverlapCase{"exact call with a continent", "EA1ABC", "EA", "AF", "EA"},
                      OverlapCase{"its entity without it", "EA2ABC", "EA", "EU", "EA"},
                      OverlapCase{"WAE prefix", "IT9ABC", "IT9", "EU", "I"},
                      OverlapCase{"WAE prefix with a continent", "IW9ABC", "IT9", "AF", "I"},
                      OverlapCase{"WAE exact call with zone and continent", "IT9XYZ", "IT9", "AF", "I"}),
    testing::ByWhat());

struct BadFileCase {
  const char* what;
  const char* text;
  const char* message;
};

class CountryFileReject : public ::testing::TestWithParam<BadFileCase> {};

// The message is compared in part, so a row needs to hold only the words that matter. The lambda
// needs no capture because GetParam() is static.
TEST_P(CountryFileReject, NamesTheLine) {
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
