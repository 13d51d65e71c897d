// No line break, wherever it comes from, starts a line of the report: the rule for the
// header's one-line fields, the writer's own guard, and station data from a settings file
// edited by hand, read by the store this build ships.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/StatsState.h"
#include "tests/reliability/PlatformSettings.h"
#include "tests/report/CabrilloLines.h"
#include "tests/support/GermanQso.h"
#include "report/CabrilloWriter.h"
#include "report/HeaderSetup.h"
#include "report/StationSettings.h"
#include "tests/support/CaseName.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/FileBytes.h"

namespace norvel {
namespace {

namespace fs = std::filesystem;

struct FieldRuleCase {
  const char* what;
  std::string typed;
  const char* kept;
};
void PrintTo(const FieldRuleCase& c, std::ostream* os) { *os << c.what; }

class OneLineFieldTest : public ::testing::TestWithParam<FieldRuleCase> {};

TEST_P(OneLineFieldTest, EndsAtNulAndTakesEachRunOfLineBreaksAsOneBlank) {
  EXPECT_EQ(oneLineField(GetParam().typed), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OneLineFieldTest,
    ::testing::Values(FieldRuleCase{"plain", "Ivan Petrov", "Ivan Petrov"},
                      FieldRuleCase{"bare CR", "Ivan\rPetrov", "Ivan Petrov"},
                      FieldRuleCase{"bare LF", "Ivan\nPetrov", "Ivan Petrov"},
                      FieldRuleCase{"CR LF", "Ivan\r\nPetrov", "Ivan Petrov"},
                      FieldRuleCase{"a run of both", "Ivan\r\n\r\n\n\rPetrov", "Ivan Petrov"},
                      FieldRuleCase{"blanks beside a break stay", "Ivan \r\n Petrov", "Ivan   Petrov"},
                      FieldRuleCase{"breaks at both ends", "\r\nIvan\n", " Ivan "},
                      FieldRuleCase{"only breaks", "\r\n\r\n", " "},
                      FieldRuleCase{"NUL ends the text", std::string("Ivan\0\r\nQSO: x", 13), "Ivan"},
                      FieldRuleCase{"NUL first", std::string("\0Ivan", 5), ""},
                      FieldRuleCase{"other control bytes stay", "Ivan\tP\x01", "Ivan\tP\x01"}),
    testing::ByWhat());

constexpr const char* kFakeQso = "QSO: 14070 PS 2024-02-21 1445 FAKE          599 001    W1AW          599 002";

// The writer on its own, given texts no header setup would leave: every field still
// prints on its own line.
TEST(ReportWriter, PrintsNoLineBreakInsideAFieldWhateverItIsGiven) {
  const std::vector<std::pair<const char*, std::string>> lineBreaks = {
      {"CR", "\r"}, {"LF", "\n"}, {"CR LF", "\r\n"}, {"LF CR CR", "\n\r\r"}};
  for (const auto& [what, lineBreak] : lineBreaks) {
    SCOPED_TRACE(what);
    fs::remove_all(kTemplateFileName);
    const std::string injected = "A" + lineBreak + kFakeQso;
    CCabrilloLog header;
    header.fileBase = "UA3XYZ";
    header.callsign = header.category = header.club = header.name = header.operators = header.email = injected;
    // The printed form of two lines, with a stray break inside the second.
    header.address = "Main St 1\r\nADDRESS: " + injected;
    header.soapbox = injected + "\r\nSOAPBOX: 73";
    CQsoStore store;
    CQsoRecord q = testing::germanQso();
    q.call = q.sentReport = q.sentExchange = q.rcvdReport = q.rcvdExchange = injected;
    store.add(q);
    testing::RecordedMessages messages;
    ASSERT_TRUE(produceReport(header, store.qsos, 3, messages));
    const std::string report = testing::fileBytes("UA3XYZ.cbr");
    EXPECT_EQ(testing::splitFault(report, 1), "") << report;
    EXPECT_NE(report.find("\r\nNAME: A " + std::string(kFakeQso) + "\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nADDRESS: Main St 1\r\nADDRESS: A " + std::string(kFakeQso) + "\r\n"),
              std::string::npos)
        << report;
  }
}

struct LineBreak {
  const char* what;
  std::string bytes;
};
const LineBreak kLineBreaks[] = {{"bare_CR", "\r"}, {"bare_LF", "\n"}, {"CR_LF", "\r\n"}, {"NUL", std::string(1, '\0')}};

struct HandEditCase {
  const char* key;
  LineBreak lineBreak;
};
void PrintTo(const HandEditCase& c, std::ostream* os) { *os << c.key << " with " << c.lineBreak.what; }

std::vector<HandEditCase> handEdits() {
  std::vector<HandEditCase> cases;
  for (const char* key : {station::kOperators, station::kName, station::kEmail, station::kClub, station::kAddress,
                          station::kSoapBox, station::kCategory, station::kContest}) {
    for (const LineBreak& lineBreak : kLineBreaks) cases.push_back({key, lineBreak});
  }
  return cases;
}

// A value of the settings file holding a line break or a NUL, as a text editor can leave
// it; what the store reads of it differs by build, the report's lines must not.
class HandEditedSettings : public ::testing::TestWithParam<HandEditCase> {
 protected:
  void SetUp() override {
    fs::remove_all("Plugins");
    fs::create_directory("Plugins");
    // The template is the operator's to fill: none here, so that every line is the writer's.
    fs::remove_all(kTemplateFileName);
    fs::remove("UA3XYZ.cbr");
    const HandEditCase& c = GetParam();
    const std::string value = "A" + c.lineBreak.bytes + kFakeQso;
    std::ofstream(file, std::ios::binary) << "[Settings]\r\nClaimed=7\r\n" << c.key << "=" << value << "\r\n";
  }

  bool reportRun(bool confirm) {
    fake.dialog.confirm = confirm;
    testing::reportOfTheGermanQso(state);
    return !fake.messages.shown.empty() && fake.messages.shown.back().text == "File produced: UA3XYZ.cbr";
  }

  const fs::path file = fs::absolute(fs::path("Plugins") / "TOLKA.ini");
  testing::PlatformSettings settings{file.string(), station::kSection};
  testing::FakePlatform fake;
  Platform platform{settings, fake.dialog, fake.messages};
  StatsState state{platform};
};

TEST_P(HandEditedSettings, PrintEveryLineTaggedAndOkSavesWhatTheReportPrints) {
  ASSERT_TRUE(reportRun(false));
  const std::string cancelled = testing::fileBytes("UA3XYZ.cbr");
  EXPECT_EQ(testing::splitFault(cancelled, 1), "") << cancelled;

  // OK with nothing edited saves the header as shown, and the next report prints the same.
  ASSERT_TRUE(reportRun(true));
  const std::string confirmed = testing::fileBytes("UA3XYZ.cbr");
  EXPECT_EQ(testing::splitFault(confirmed, 1), "") << confirmed;
  const std::vector<std::pair<const char*, const char*>> printedAs = {
      {station::kOperators, "OPERATORS: "}, {station::kName, "NAME: "}, {station::kEmail, "EMAIL: "},
      {station::kClub, "CLUB: "}};
  for (const auto& [key, tag] : printedAs) {
    const std::string saved = testing::PlatformSettings(file.string(), station::kSection).read(key, "(none)");
    EXPECT_NE(confirmed.find("\r\n" + std::string(tag) + saved + "\r\n"), std::string::npos)
        << key << " saved as \"" << saved << "\", printed in:\n" << confirmed;
    if (GetParam().key == std::string(key)) {
      EXPECT_EQ(confirmed.find('\0'), std::string::npos) << "a NUL ends a one-line field's text";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Values, HandEditedSettings, ::testing::ValuesIn(handEdits()),
                         [](const auto& row) { return std::string(row.param.key) + "_" + row.param.lineBreak.what; });

}  // namespace
}  // namespace norvel
