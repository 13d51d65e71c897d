// Report runs through the scoring state, as ResetStats0, AddData0 and GetResult0 drive
// it, each compared byte for byte with the expected file in golden/.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "plugin/StatsState.h"
#include "report/CabrilloWriter.h"
#include "store/QsoStore.h"
#include "tests/support/CaseName.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/PluginPath.h"

namespace norvel {
namespace {

namespace fs = std::filesystem;

fs::path golden(const std::string& name) { return fs::path(testing::besideExecutable("report-golden")) / name; }

// Empty when the produced file holds the expected file's bytes.
std::string differenceFrom(const std::string& expected, const fs::path& produced) {
  return testing::goldenDifference("report", expected, testing::fileBytes(produced));
}

std::vector<std::string> tabFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
    fields.push_back(line.substr(from, tab - from));
  }
  fields.push_back(line.substr(from));
  return fields;
}

// "null", "invalid <day count>" or a day count.
COleDateTime dateField(const std::string& text) {
  if (text == "null") return kNullDate;
  if (text.rfind("invalid ", 0) == 0) return {std::stod(text.substr(8)), kOleDateInvalid};
  return {std::stod(text), kOleDateValid};
}

// A fixture log: one QSO per line, tab-separated, '#' lines are comments.
std::vector<CQsoRecord> readLog(const std::string& name) {
  std::ifstream in(golden(name));
  EXPECT_TRUE(in) << "no fixture " << name;
  std::vector<CQsoRecord> log;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto f = tabFields(line);
    EXPECT_EQ(f.size(), 11u) << name << ": " << line;
    if (f.size() != 11) continue;
    CQsoRecord q;
    q.call = f[0];
    q.band = f[1];
    q.mode = f[2];
    q.frequencyKHz = kiloHertz(static_cast<std::uint32_t>(std::stoul(f[3])));
    q.time = dateField(f[4]);
    q.sentReport = f[5];
    q.sentExchange = f[6];
    q.rcvdReport = f[7];
    q.rcvdExchange = f[8];
    q.country = f[9];
    q.continent = f[10];
    log.push_back(q);
  }
  return log;
}

enum class Template { Missing, File, Folder };

struct ReportCase {
  const char* what;
  const char* log;
  const char* expected;
  const char* ownCall;
  const char* reportFile;
  std::vector<bool> dialogAnswers;  // one report-mode run per answer, OK or Cancel
  int reportsPerRun;
  Template cabrilloIni;
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.what; }

class ReportRun : public ::testing::Test {
 protected:
  ReportRun() {
    fake.settings.values = {{"Operators", "UA3XYZ"},
                            {"Name", "Ivan Petrov"},
                            {"Address", "Main St 1<CR><LF>Town"},
                            {"Claimed", "7"},
                            {"Email", "ua3xyz@example.org"},
                            {"Club", "Russian Contest Club"},
                            {"SoapBox", "First time<CR><LF>73!"}};
    fake.dialog.onShow = [](HeaderDialogFields& f) {
      f.category = "SO-LP 20";
      f.soapbox = "Good fun\r\nThanks";
    };
    for (const char* name : {"UA3XYZ.cbr", "UA3XYZ_P.cbr", kTemplateFileName}) fs::remove_all(name);
  }

  void run(const char* ownCall, const std::vector<CQsoRecord>& log, bool confirm, int reports = 1) {
    ResetArgs args;
    args.reportMode = 1;
    args.ownCall = ownCall;
    args.start = {45343.0, kOleDateValid};
    args.ownCountry = "UA";
    args.ownContinent = "EU";
    fake.dialog.confirm = confirm;
    resetStats(state, args);
    for (const CQsoRecord& q : log) state.store.add(q);
    for (int i = 0; i < reports; ++i) getResult(state);
  }

  testing::FakePlatform fake;
  StatsState state{fake.platform};
};

class GoldenReport : public ReportRun, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(GoldenReport, WritesTheExpectedFile) {
  const ReportCase& c = GetParam();
  // An earlier, longer report of the same name must be replaced, not patched.
  std::ofstream(c.reportFile, std::ios::binary) << std::string(4096, 'x');
  if (c.cabrilloIni == Template::File) fs::copy_file(golden("template.ini"), kTemplateFileName);
  if (c.cabrilloIni == Template::Folder) fs::create_directory(kTemplateFileName);

  const auto log = readLog(c.log);
  for (const bool answer : c.dialogAnswers) run(c.ownCall, log, answer, c.reportsPerRun);

  EXPECT_EQ(differenceFrom(c.expected, c.reportFile), "");
  if (c.cabrilloIni == Template::Missing) {
    EXPECT_TRUE(fs::is_regular_file(kTemplateFileName)) << "an empty template is created";
    EXPECT_EQ(testing::fileBytes(kTemplateFileName), "");
  }
  ASSERT_EQ(fake.messages.shown.size(), c.dialogAnswers.size() * static_cast<std::size_t>(c.reportsPerRun));
  const testing::Message& said = fake.messages.shown.back();
  EXPECT_EQ(said.text, std::string("File produced: ") + c.reportFile);
  EXPECT_EQ(said.caption, "Output");
  EXPECT_EQ(said.kind, MessageKind::Information);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, GoldenReport,
    ::testing::Values(
        ReportCase{"one BPSK31 QSO", "one_qso.log", "one_qso.cbr", "UA3XYZ", "UA3XYZ.cbr", {true}, 1,
                   Template::Missing},
        ReportCase{"mode codes", "mode_codes.log", "mode_codes.cbr", "UA3XYZ", "UA3XYZ.cbr", {true}, 1,
                   Template::Missing},
        ReportCase{"fields wider than their columns and dates that are none", "wide_fields.log",
                   "wide_fields.cbr", "UA3XYZ/P", "UA3XYZ_P.cbr", {true}, 1, Template::Missing},
        ReportCase{"no QSOs", "no_qsos.log", "no_qsos.cbr", "UA3XYZ", "UA3XYZ.cbr", {true}, 1, Template::Missing},
        ReportCase{"template copied byte for byte", "one_qso.log", "one_qso_template.cbr", "UA3XYZ", "UA3XYZ.cbr",
                   {true}, 1, Template::File},
        ReportCase{"template that cannot be read", "one_qso.log", "one_qso.cbr", "UA3XYZ", "UA3XYZ.cbr", {true},
                   1, Template::Folder},
        ReportCase{"second report of a run repeats no line", "one_qso.log", "one_qso.cbr", "UA3XYZ",
                   "UA3XYZ.cbr", {true}, 2, Template::Missing},
        ReportCase{"report after Cancel repeats no line and tags every line", "one_qso.log",
                   "one_qso_cancelled.cbr", "UA3XYZ", "UA3XYZ.cbr", {true, false}, 1, Template::Missing}),
    testing::ByWhat());

TEST_F(ReportRun, AReportThatCannotBeWrittenIsNotAnnouncedAsProduced) {
  fs::create_directory("UA3XYZ.cbr");  // no file can be opened under this name
  run("UA3XYZ", readLog("one_qso.log"), true);
  ASSERT_EQ(fake.messages.shown.size(), 1u);
  EXPECT_EQ(fake.messages.shown[0].text, "File not produced: UA3XYZ.cbr");
  EXPECT_EQ(fake.messages.shown[0].caption, "Output");
  EXPECT_EQ(fake.messages.shown[0].kind, MessageKind::Error);
  EXPECT_EQ(state.claimedScore, 3);
}

// The date column is laid out once per minute: seconds within a minute share it, and a
// minute seen before, a date that is none or an earlier minute in between change nothing.
TEST_F(ReportRun, EachLineShowsItsOwnMinute) {
  const double minute = 1.0 / 1440.0, second = minute / 60.0;
  const double at1445 = 45343.0 + (14 * 60 + 45) * minute;
  std::vector<CQsoRecord> log;
  for (const auto& [call, day] : std::vector<std::pair<const char*, double>>{{"DL1A", at1445 + 10 * second},
                                                                             {"DL2A", at1445 + 50 * second},
                                                                             {"DL3A", at1445 + 60 * second},
                                                                             {"DL4A", -1.0},
                                                                             {"DL5A", at1445 + 90 * second},
                                                                             {"DL6A", at1445}}) {
    CQsoRecord q;
    q.call = call;
    q.band = "20";
    q.mode = "BPSK31";
    q.frequencyKHz = 14070;
    q.time = day < 0 ? kNullDate : COleDateTime{day, kOleDateValid};
    log.push_back(q);
  }
  run("UA3XYZ", log, true);
  const std::string report = testing::fileBytes("UA3XYZ.cbr");
  std::string dates;
  for (std::size_t at = 0; (at = report.find("\r\nQSO: 14070 PS ", at)) != std::string::npos; ++at) {
    dates += report.substr(at + 16, 15) + "|";
  }
  EXPECT_EQ(dates, "2024-02-21 1445|2024-02-21 1445|2024-02-21 1446| UA3XYZ        |2024-02-21 1446|"
                   "2024-02-21 1445|");
}

TEST_F(ReportRun, OutsideReportModeThereIsNoDialogAndNoReport) {
  resetStats(state, ResetArgs{});
  for (const CQsoRecord& q : readLog("one_qso.log")) state.store.add(q);
  getResult(state);
  EXPECT_TRUE(fake.dialog.shown.empty());
  EXPECT_TRUE(fake.messages.shown.empty());
  EXPECT_FALSE(fs::exists("TOLKA.cbr"));
  EXPECT_FALSE(fs::exists(kTemplateFileName));
}

#if defined(_WIN32)
// Windows lets a file be opened only as far as every open handle shares it.
TEST_F(ReportRun, FilesHeldOpenByOtherProgramsDoNotStopTheReport) {
  fs::copy_file(golden("template.ini"), kTemplateFileName);
  std::ofstream("UA3XYZ.cbr") << "an earlier report, open in a viewer";
  const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE editor = CreateFileA(kTemplateFileName, GENERIC_READ | GENERIC_WRITE, shareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE viewer =
      CreateFileA("UA3XYZ.cbr", GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(editor, INVALID_HANDLE_VALUE);
  ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
  run("UA3XYZ", readLog("one_qso.log"), true);
  CloseHandle(editor);
  CloseHandle(viewer);
  EXPECT_EQ(differenceFrom("one_qso_template.cbr", "UA3XYZ.cbr"), "");
  ASSERT_EQ(fake.messages.shown.size(), 1u);
  EXPECT_EQ(fake.messages.shown[0].text, "File produced: UA3XYZ.cbr");
  for (const auto& entry : fs::directory_iterator(".")) {
    EXPECT_NE(entry.path().filename().string().rfind(std::string("UA3XYZ.cbr") + kReportTrialInfix, 0), 0u)
        << entry.path() << " is left beside the report";
  }
}
#endif

}  // namespace
}  // namespace norvel
