// The header setup driven through a scripted dialog and settings kept in memory.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "report/HeaderSetup.h"
#include "text/Text.h"
#include "tests/support/CaseName.h"
#include "tests/support/FakePlatform.h"

namespace norvel {
namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

struct ReplaceCase {
  const char* what;
  const char* source;
  const char* find;
  const char* replacement;
  const char* expected;
};
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.what; }

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesLeftToRightWithoutRescanning) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(ReplaceAll(c.source, c.find, c.replacement), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReplaceAllTest,
    ::testing::Values(ReplaceCase{"every occurrence", "a/b/c", "/", "_", "a_b_c"},
                      ReplaceCase{"replacement holds the text found", "aa", "a", "aa", "aaaa"},
                      ReplaceCase{"overlaps taken from the left", "aaa", "aa", "b", "ba"},
                      ReplaceCase{"longer mark", "x<CR>y<CR>", "<CR>", "\r", "x\ry\r"},
                      ReplaceCase{"removal", "a<LF>b", "<LF>", "", "ab"},
                      ReplaceCase{"nothing found", "abc", "z", "y", "abc"},
                      ReplaceCase{"find equals replacement", "a-b", "-", "-", "a-b"},
                      ReplaceCase{"empty source", "", "a", "b", ""}),
    testing::ByWhat());

struct FileBaseCase {
  const char* what;
  const char* callsign;
  const char* expected;
};
void PrintTo(const FileBaseCase& c, std::ostream* os) { *os << c.what; }

class ReportFileBaseTest : public ::testing::TestWithParam<FileBaseCase> {};

TEST_P(ReportFileBaseTest, IsASafeFileNameFromTheCallsign) {
  const FileBaseCase& c = GetParam();
  EXPECT_EQ(reportFileBase(c.callsign), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Callsigns, ReportFileBaseTest,
    ::testing::Values(FileBaseCase{"plain call", "UA3XYZ", "UA3XYZ"},
                      FileBaseCase{"portable suffix", "UA3XYZ/P", "UA3XYZ_P"},
                      FileBaseCase{"both separators and blanks", " R\\A/1 ", "R_A_1"},
                      FileBaseCase{"every kind of white space trimmed", "\t\r\n\v\f DL1ABC \f\v\n\r\t", "DL1ABC"},
                      FileBaseCase{"separator at the edge is kept", "/P ", "_P"},
                      FileBaseCase{"empty", "", "TOLKA"},
                      FileBaseCase{"all blank", " \t ", "TOLKA"},
                      FileBaseCase{"drive or stream colon", "A:B", "A_B"},
                      FileBaseCase{"wildcards and redirections", "<a>\"b\"|c?*", "_a__b__c__"},
                      FileBaseCase{"control characters inside", "A\tB\x01" "C\x1f", "A_B_C_"},
                      FileBaseCase{"high bytes stay", "\xc4\xd6", "\xc4\xd6"},
                      FileBaseCase{"console device", "CON", "CON_"},
                      FileBaseCase{"device in any case", "nUl", "nUl_"},
                      FileBaseCase{"printer and aux", "PRN", "PRN_"},
                      FileBaseCase{"serial port", "com9", "com9_"},
                      FileBaseCase{"parallel port", "LPT1", "LPT1_"},
                      FileBaseCase{"device before an extension", "AUX.P", "AUX_.P"},
                      FileBaseCase{"device before blanks and an extension", "CON .P", "CON_ .P"},
                      FileBaseCase{"device after trimming", " PRN ", "PRN_"},
                      FileBaseCase{"port zero is no device", "COM0", "COM0"},
                      FileBaseCase{"longer name is no device", "CONTEST", "CONTEST"},
                      FileBaseCase{"device later in the name", "A.CON", "A.CON"}),
    testing::ByWhat());

class HeaderSetupTest : public ::testing::Test {
 protected:
  bool setUp(const char* ownCall = "UA3XYZ") {
    return setUpHeader(header, fake.settings, fake.dialog, ownCall);
  }
  const HeaderDialogFields& shown() const { return fake.dialog.shown.at(0); }

  testing::FakePlatform fake;
  CCabrilloLog header;
};

TEST_F(HeaderSetupTest, ShowsTheSavedStationWithThisContestAndTheUsualCategory) {
  fake.settings.values = {{"Operators", "UA3XYZ UA3ABC"}, {"Name", "Ivan"},
                          {"Address", "Main St 1<CR><LF>Town"}, {"Claimed", "123"},
                          {"Category", "MO"}, {"Contest", "OTHER"},
                          {"Email", "ivan@example.org"}, {"Club", "RRC"},
                          {"SoapBox", "Fun<CR><LF>73"}};
  EXPECT_FALSE(setUp());
  ASSERT_EQ(fake.dialog.shown.size(), 1u);
  const HeaderDialogFields& f = shown();
  EXPECT_EQ(f.callsign, "UA3XYZ");
  EXPECT_EQ(f.operators, "UA3XYZ UA3ABC");
  EXPECT_EQ(f.name, "Ivan");
  EXPECT_EQ(f.address, "Main St 1\r\nTown");
  EXPECT_EQ(f.claimed, "123");
  EXPECT_EQ(f.category, "SOAB-HP 24");
  EXPECT_EQ(f.contest, "NORVEL WW DX CONTEST");
  EXPECT_EQ(f.email, "ivan@example.org");
  EXPECT_EQ(f.club, "RRC");
  EXPECT_EQ(f.soapbox, "Fun\r\n73");
}

TEST_F(HeaderSetupTest, WithoutSettingsTheOperatorIsTheOwnCall) {
  setUp("DL1ABC");
  const HeaderDialogFields& f = shown();
  EXPECT_EQ(f.operators, "DL1ABC");
  EXPECT_EQ(f.name, "");
  EXPECT_EQ(f.address, "");
  EXPECT_EQ(f.claimed, "");
  EXPECT_EQ(f.soapbox, "");
}

TEST_F(HeaderSetupTest, OkKeepsTheEditsAndSavesEightKeysInOrder) {
  fake.settings.values = {{"Claimed", "123"}};
  fake.dialog.confirm = true;
  fake.dialog.onShow = [](HeaderDialogFields& f) {
    f.callsign = "UA3XYZ/P";
    f.claimed = "999999";
    f.club = "RRC";
    f.category = "SO-LP 20";
    f.contest = "MY CONTEST";
    f.email = "ivan@example.org";
    f.name = "Ivan";
    f.operators = "UA3XYZ";
    f.soapbox = "Fun\r\n73";
    f.address = "Main St 1\r\nTown";
  };
  EXPECT_TRUE(setUp());

  EXPECT_EQ(fake.settings.writes, (Writes{{"Operators", "UA3XYZ"},
                                          {"Name", "Ivan"},
                                          {"Address", "Main St 1<CR><LF>Town"},
                                          {"Category", "SO-LP 20"},
                                          {"Contest", "MY CONTEST"},
                                          {"Email", "ivan@example.org"},
                                          {"Club", "RRC"},
                                          {"SoapBox", "Fun<CR><LF>73"}}));
  EXPECT_EQ(fake.settings.batches, 1) << "the keys go in one replacement";
  EXPECT_EQ(header.callsign, "UA3XYZ/P");
  EXPECT_EQ(header.fileBase, "UA3XYZ") << "the file is named before the dialog";
  EXPECT_EQ(header.claimed, "123") << "the claimed score typed in the dialog is not kept";
  EXPECT_EQ(header.category, "SO-LP 20");
  EXPECT_EQ(header.contest, "MY CONTEST");
  EXPECT_EQ(header.address, "Main St 1\r\nADDRESS: Town");
  EXPECT_EQ(header.soapbox, "Fun\r\nSOAPBOX: 73");
}

TEST_F(HeaderSetupTest, NextRunShowsWhatOkSavedExceptContestAndCategory) {
  fake.dialog.confirm = true;
  fake.dialog.onShow = [](HeaderDialogFields& f) {
    f.address = "Main St 1\r\nTown";
    f.category = "MO";
    f.contest = "MY CONTEST";
  };
  setUp();
  fake.dialog.confirm = false;
  setUp();
  ASSERT_EQ(fake.dialog.shown.size(), 2u);
  EXPECT_EQ(fake.dialog.shown[1].address, "Main St 1\r\nTown");
  EXPECT_EQ(fake.dialog.shown[1].category, "SOAB-HP 24");
  EXPECT_EQ(fake.dialog.shown[1].contest, "NORVEL WW DX CONTEST");
}

TEST_F(HeaderSetupTest, CancelWritesNothingAndLeavesTheHeaderReadyToPrint) {
  fake.settings.values = {{"Address", "Main St 1<CR><LF>Town"}, {"SoapBox", "a<CR><LF>b<CR><LF>c"},
                          {"Name", "Ivan"}};
  fake.dialog.onShow = [](HeaderDialogFields& f) { f.name = "typed, then cancelled"; };
  EXPECT_FALSE(setUp("UA3XYZ"));
  EXPECT_TRUE(fake.settings.writes.empty());
  EXPECT_EQ(header.callsign, "UA3XYZ");
  EXPECT_EQ(header.fileBase, "UA3XYZ");
  EXPECT_EQ(header.name, "Ivan");
  EXPECT_EQ(header.address, "Main St 1\r\nADDRESS: Town");
  EXPECT_EQ(header.soapbox, "a\r\nSOAPBOX: b\r\nSOAPBOX: c");
}

struct PrintFormCase {
  const char* what;
  const char* stored;
  const char* expected;
};
void PrintTo(const PrintFormCase& c, std::ostream* os) { *os << c.what; }

class PrintFormTest : public ::testing::TestWithParam<PrintFormCase> {};

TEST_P(PrintFormTest, TagsEveryFurtherLine) {
  EXPECT_EQ(printForm(GetParam().stored, "ADDRESS: "), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PrintFormTest,
    ::testing::Values(PrintFormCase{"one line", "Main St 1", "Main St 1"},
                      PrintFormCase{"two lines", "Main St 1<CR><LF>Town", "Main St 1\r\nADDRESS: Town"},
                      PrintFormCase{"empty line kept", "a<CR><LF><CR><LF>b", "a\r\nADDRESS: \r\nADDRESS: b"},
                      PrintFormCase{"lone line feed dropped", "a<LF>b", "ab"},
                      PrintFormCase{"empty", "", ""}),
    testing::ByWhat());

}  // namespace
}  // namespace norvel
