// norvel-host from command line to output, in process: the options that steer the run,
// the logs real loggers write, the findings, the state folder, and the failures, which
// must exit non-zero with nothing on standard output.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "host/log/adif/AdifReader.h"
#include "host/app/HostRun.h"
#include "host/log/adif/QsoMapping.h"
#include "host/log/LogRead.h"
#include "host/play/ScoringRun.h"
#include "host/os/StateFolder.h"
#include "host/os/TextFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/PluginPath.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as given on Windows too, so the byte offsets that the tests expect
// in findings hold on each platform. The temporary stream closes at the end of the statement, so
// the file is complete before a run reads it.
void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A file that cannot be opened reads as an empty string and raises no error. A test that only
// compares two files, or only looks for something absent, needs a second check that the file has
// content.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Two QSOs of DL7NRV's log: a German one (1 point at home) and a Spanish one on 40.
const std::string kLog =
    "<EOH>"
    "<CALL:6>DL1ABC<QSO_DATE:8>20240217<TIME_ON:4>1200<BAND:3>40m<MODE:3>PSK<SUBMODE:5>PSK31<SRX_STRING:3>001"
    "<DXCC:3>230<CONT:2>EU"
    "<STATION_CALLSIGN:6>DL7NRV<MY_DXCC:3>230<EOR>\n"
    "<CALL:5>EA3XY<QSO_DATE:8>20240217<TIME_ON:4>1300<BAND:3>40m<MODE:3>PSK<SUBMODE:5>PSK31<SRX_STRING:3>599"
    "<DXCC:3>281<CONT:2>EU<EOR>\n";

// The country file behind most runs. Sicily stands apart from Italy under a starred prefix, which
// is what the multiplier tests turn on. Any call used in a log here needs a prefix from this list,
// unless the test is about a call without a country, such as ZZ1ZZ.
constexpr const char* kCountries =
    "Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n DL,DK;\n"
    "Spain: 14: 37: EU: 40.3: 3.4: -1.0: EA:\n EA;\n"
    "Italy: 15: 28: EU: 42.8: -12.6: -1.0: I:\n I,IK;\n"
    "Sicily: 15: 28: EU: 37.5: -14.0: -1.0: *IT9:\n IT9;\n";
// The same four entities with their DXCC numbers. Germany's 230 and Spain's 281 match the DXCC
// fields in kLog, and Italy and Sicily share 248, so with this list the two count as one entity.
constexpr const char* kDxccNumbers =
    "DL,Germany,230,EU,14,28,51.0,-10.0,-1.0,DL;\n"
    "EA,Spain,281,EU,14,37,40.3,3.4,-1.0,EA;\n"
    "I,Italy,248,EU,15,28,42.8,-12.6,-1.0,I IK;\n"
    "*IT9,Sicily,248,EU,15,28,37.5,-14.0,-1.0,IT9;\n";

// Builds one ADIF field with its length counted in bytes: field("CALL", "EA3XY") gives
// <CALL:5>EA3XY. A value holding a byte above 0x7F still gets a length that fits.
std::string field(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// A QSO of DL7NRV's (or own's) log with the given call, time and more fields.
std::string qso(const std::string& call, const std::string& time, const std::string& more = "<BAND:3>40m",
                const std::string& own = "DL7NRV") {
  // The extra fields go in ahead of MODE and SUBMODE, so a case can put its own mode first. With
  // the default band, a six-letter call and a six-letter own call the record is 136 bytes long,
  // and with a five-letter call 135; the fixed byte offsets in the expected findings rest on this.
  return field("CALL", call) + "<QSO_DATE:8>20240217<TIME_ON:4>" + time + more +
         "<MODE:3>PSK<SUBMODE:5>PSK31<SRX_STRING:3>123" + field("STATION_CALLSIGN", own) + "<EOR>\n";
}

// Its records start at byte 6.
std::string ownLog(const std::string& qsos) { return "<EOH>\n" + qsos; }

// Each test gets the same log, country files and call list, written afresh into the current
// folder, and runs the whole program in this process through run(), which hands back the exit code
// and both output streams. Logs that a test adds stay on disk afterwards, so a test writes each
// one it reads instead of counting on another test's.
class HostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile("log.adi", kLog);
    writeFile("cty.dat", kCountries);
    writeFile("cty.csv", kDxccNumbers);
    writeFile("scp.txt", "# calls\nDL1ABC\nDL7NRV\n");
    // The plug-in keeps its settings in this folder. Without the removal, station data from the
    // test before would carry over, and the result would depend on the order in which tests run.
    fs::remove_all("state");
    // A report left by an earlier test could satisfy a check that this run's report should meet.
    // One test also expects exactly one .cbr file in the current folder, so a test that writes a
    // report under a new name has to add that name here.
    for (const char* report : {"DL7NRV.cbr", "DK1XYZ.cbr", "out.cbr"}) fs::remove(report);
  }
  // The plug-in of the build, run in state/ (not in the user's state folder).
  static HostOutput run(std::vector<std::string> args) {
    // Put in front of the test's own arguments on purpose: a test that names --plugin or --workdir
    // again has its value later on the line, as the missing plug-in case and the "open" folder
    // test do.
    args.insert(args.begin(), {"--plugin", testing::pluginPath(), "--workdir", "state"});
    return runHost(args);
  }
};

// One command line and a piece of the output that only shows up if the option took effect.
struct SteerCase {
  const char* what;
  std::vector<std::string> args;
  std::string expected;  // a part of standard output
};

class HostRunSteering : public HostRun, public ::testing::WithParamInterface<SteerCase> {};

// The exit code is an ASSERT because standard output is empty after a failed run, and the second
// check would then only hide the message in err.
TEST_P(HostRunSteering, OptionsReachThePlugin) {
  const HostOutput result = run(GetParam().args);
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_TRUE(contains(result.out, GetParam().expected)) << result.out;
}

// The band line reads QSOs, points, multipliers. At home in Germany, DL1ABC gives 1 point and
// EA3XY 2, so kLog shows 2, 3, 2 and a score of 3 + 2 = 5. With --country K neither QSO is at home
// and the points become 2 + 2 = 4. The case with --no-cty gives --continent as well, because
// without a country file the run cannot tell the own continent and fails.
INSTANTIATE_TEST_SUITE_P(
    Options, HostRunSteering,
    ::testing::Values(
        SteerCase{"own station from the log", {"--cty", "cty.dat", "log.adi"}, "Contestant: DL7NRV\n"},
        SteerCase{"year of the first QSO", {"--cty", "cty.dat", "log.adi"}, "CONTEST  2024 \n"},
        SteerCase{"start overrides the year", {"--start", "2023-12-31 23:00", "--cty", "cty.dat", "log.adi"},
                  "CONTEST  2023 \n"},
        SteerCase{"country file: 1 point at home, 2 in Europe", {"--cty", "cty.dat", "log.adi"}, "40\t 2\t 3\t 2\n"},
        SteerCase{"entity numbers without country file", {"--no-cty", "--continent", "EU", "log.adi"},
                  "40\t 2\t 3\t 2\n"},
        SteerCase{"own country from the option", {"--country", "K", "--cty", "cty.dat", "log.adi"}, "40\t 2\t 4\t 2\n"},
        SteerCase{"own continent from the option", {"--continent", "NA", "--cty", "cty.dat", "log.adi"},
                  "40\t 2\t 5\t 2\n"},
        SteerCase{"own call from the option, in capitals", {"--call", "ea3nrv", "--cty", "cty.dat", "log.adi"},
                  "Contestant: EA3NRV\n"},
        SteerCase{"check report", {"--check", "--no-scp", "--cty", "cty.dat", "log.adi"},
                  "2 QSOs, 2 scored\nproblems: 1 exchange rejected\nhints: 2 QSOs reported at their band's edge\n"
                  "information: 2 new multipliers (--check=all lists them)\n\n"},
        SteerCase{"json", {"--json", "--cty=cty.dat", "log.adi"},
                  "\"total\": {\n    \"qsos\": 2,\n    \"points\": 3,\n    \"multipliers\": 2\n  },\n  \"score\": 5,"},
        // The platform's line ends (the Windows stream adds the CR); the plug-in's own with --raw.
        SteerCase{"summary in lines of the platform", {"--cty", "cty.dat", "log.adi"}, "Score = 3 + 2 = 5 \n\nScored"},
        SteerCase{"raw summary as the plug-in wrote it", {"--raw", "--cty", "cty.dat", "log.adi"},
                  "Total\t 2\t 3\t 2\r\nScore = 3 + 2 = 5 \r\n\r\nScored by the NORVEL PSK125 plug-in"}),
    testing::ByWhat());

// A report run asks for no score between its QSOs: its rates and chart must still grow
// with the score, as those of the run without the report.
TEST_F(HostRun, RatesAndChartOfAReportRunCarryTheScores) {
  // The two runs differ only in --report and in the name of the chart file, so any difference
  // between their tables or charts comes from the report.
  const HostOutput plain = run({"--rates", "--chart", "plain.svg", "--cty", "cty.dat", "log.adi"});
  ASSERT_EQ(plain.exitCode, kExitOk) << plain.err;
  const HostOutput reported = run({"--report", "--rates", "--chart", "reported.svg", "--cty", "cty.dat", "log.adi"});
  ASSERT_EQ(reported.exitCode, kExitOk) << reported.err;
  // The table is compared from its heading on, since what stands before it may differ between the
  // two runs. If the heading is missing, find() gives npos and substr() throws, which gtest
  // reports as a failure.
  const std::string table = plain.out.substr(plain.out.find("UTC hour"));
  // The second QSO falls in the 13:00 hour and brings the score from 2 to 5, so a table that did
  // not carry the scores could not show this row.
  EXPECT_TRUE(contains(table, "2024-02-17 13:00    .    .    1    .    .    .     1        5\n")) << table;
  EXPECT_EQ(reported.out.substr(reported.out.find("UTC hour")), table);
  EXPECT_EQ(readFile("reported.svg"), readFile("plain.svg"));
  // Two charts that were never written would both read as empty and compare equal, so the content
  // of one is looked at as well.
  EXPECT_TRUE(contains(readFile("plain.svg"), "DL7NRV \u2013 NORVEL WW DX CONTEST 2024: score 5, 2 QSOs"));
}

TEST_F(HostRun, OnlyRawOutputKeepsCarriageReturns) {
  const HostOutput plain = run({"--cty", "cty.dat", "log.adi"});
  // Plain output holds bare line feeds and leaves the flag false, so that a text stream on Windows
  // can add the carriage returns itself. Raw output already has them and sets the flag: through a
  // text stream on Windows each CR LF would come out as CR CR LF.
  EXPECT_FALSE(contains(plain.out, "\r")) << plain.out;
  EXPECT_FALSE(plain.binary);
  const HostOutput raw = run({"--raw", "--cty", "cty.dat", "log.adi"});
  EXPECT_TRUE(raw.binary);
  EXPECT_EQ(raw.out.back(), 'n');  // "... plug-in", nothing added
}

// Logs as real loggers and services write them: each flaw is passed over and said.
struct FaultyLogCase {
  const char* what;
  std::string log;
  std::string out;       // a part of standard output with --check
  std::string summary;   // a part of standard output without it
  std::string err;       // a part of standard error without --check ("" : nothing)
  std::string refusal;   // what --strict says
};

// These strings are built at start-up from one another, in the order they are written in this
// file. A string has to stay below the ones it is made of: kNoCall and kNoBand below kPsk,
// kAllFaults below all its parts.
const std::string kPsk = "<MODE:3>PSK<SUBMODE:5>PSK31";
const std::string kNoCall = "<QSO_DATE:8>20240217<TIME_ON:4>1400<BAND:3>20m" + kPsk + "<SRX_STRING:3>002<EOR>\n";
// Has a frequency but no band. 14.070 MHz lies in the 20 m band, so this QSO lands on a band line
// of its own, apart from the 40 m QSOs of kLog.
const std::string kNoBand =
    "<CALL:5>DL2XX<QSO_DATE:8>20240217<TIME_ON:4>1500<FREQ:6>14.070" + kPsk + "<SRX_STRING:3>003<EOR>\n";
// A whole second file, header included, as it looks after two exports are appended to each other.
// The reader meets free text, a header field and a second <EOH> in the middle of the records.
const std::string kSecondExport = "Second export\n<ADIF_VER:5>3.1.4<EOH>\n" + qso("IK2ABC", "1600");
// A tag without a length, standing after the last <EOR>, so it belongs to no record.
const std::string kEofTag = "<APP_QSLSERVICE_EOF>\r\n";

// Gives the byte offset of the first match, as the findings print it. If the part is not in the
// log, the result is the text of npos, a huge number that matches no finding, so a mistyped part
// fails its case.
std::string at(const std::string& log, const std::string& part) { return std::to_string(log.find(part)); }

// Records 1 and 2 come from kLog, 3 has no call, 4 has no band and 5 is the IK2ABC of the second
// export. One is skipped, so 4 QSOs remain, with 3 + 1 + 2 = 6 points and 4 multipliers: Germany,
// Spain and Italy on 40 and Germany on 20.
const std::string kAllFaults = kLog + kNoCall + kNoBand + kSecondExport + kEofTag;

class FaultyLog : public HostRun, public ::testing::WithParamInterface<FaultyLogCase> {};

// The same log goes through three runs: with --check the flaw is listed, without it the score
// comes out and only lost records are mentioned on standard error, and with --strict the flaw ends
// the run with no score.
TEST_P(FaultyLog, IsScoredAndTheFlawListed) {
  writeFile("faulty.adi", GetParam().log);
  const HostOutput checked = run({"--check=all", "--no-scp", "--cty", "cty.dat", "faulty.adi"});
  ASSERT_EQ(checked.exitCode, kExitOk) << checked.err;
  EXPECT_TRUE(contains(checked.out, GetParam().out)) << checked.out;

  // Run without --check, to see what an operator learns who did not ask: flaws that cost no QSO
  // stay silent here, and a skipped record gives one line.
  const HostOutput plain = run({"--cty", "cty.dat", "faulty.adi"});
  ASSERT_EQ(plain.exitCode, kExitOk) << plain.err;
  EXPECT_TRUE(contains(plain.out, GetParam().summary)) << plain.out;
  // Every text contains the empty string, so a case that expects silence needs an exact
  // comparison.
  if (GetParam().err.empty()) {
    EXPECT_EQ(plain.err, "");
  } else {
    EXPECT_TRUE(contains(plain.err, GetParam().err)) << plain.err;
  }

  // Strict reading turns the same flaw into a failure. Standard output must then be empty, so that
  // a script cannot take a partial score for a result.
  const HostOutput strict = run({"--strict", "--cty", "cty.dat", "faulty.adi"});
  EXPECT_EQ(strict.exitCode, kExitFailed);
  EXPECT_EQ(strict.out, "");
  EXPECT_TRUE(contains(strict.err, GetParam().refusal)) << strict.err;
}

// The offsets are worked out from the strings, so a change to kLog moves them along. For the
// joined exports the search text runs on into the IK2ABC record, because <EOH> alone would be
// found at byte 0, in the first header. With all faults in one log, --strict names the second
// header although the record without a call stands before it.
INSTANTIATE_TEST_SUITE_P(
    Logs, FaultyLog,
    ::testing::Values(
        FaultyLogCase{"length-less tag after the last record", kLog + kEofTag,
                      "byte " + at(kLog + kEofTag, "<APP") + ": tag <APP_QSLSERVICE_EOF> has no length: ignored\n",
                      "Total\t 2\t 3\t 2\n", "", "field <APP_QSLSERVICE_EOF> has no length"},
        FaultyLogCase{"record without a call", kLog + kNoCall,
                      "record 3 (byte " + at(kLog + kNoCall, kNoCall) + "): no CALL field: skipped\n",
                      "Total\t 2\t 3\t 2\n", "norvel-host: 1 record skipped, see --check\n",
                      "faulty.adi: record 3 (byte " + at(kLog + kNoCall, kNoCall) + "): no CALL field"},
        FaultyLogCase{"FREQ without BAND", kLog + kNoBand,
                      "record 3 (byte " + at(kLog + kNoBand, kNoBand) + ", 15:00): no BAND: 20m from FREQ 14.070\n",
                      "20\t 1\t 1\t 1\n", "", "no BAND field"},
        FaultyLogCase{"two exports joined", kLog + kSecondExport,
                      "byte " + at(kLog + kSecondExport, "<EOH>\n<CALL:6>IK") + ": a second header", "40\t 3\t 5\t 3\n",
                      "", "<EOH> after the first record"},
        // All of them in one log: scored, with the skipped record listed.
        FaultyLogCase{"all the faults together", kAllFaults,
                      "record 3 (byte " + at(kAllFaults, kNoCall) + "): no CALL field: skipped\n", "Total\t 4\t 6\t 4\n",
                      "norvel-host: 1 record skipped, see --check\n", "<EOH> after the first record"}),
    testing::ByWhat());

// Grouped by kind, problems first, then hints, then information; every kind counted.
TEST_F(HostRun, AllFaultsAreListedByWeightWithTheCounts) {
  writeFile("faulty.adi", kAllFaults);
  const HostOutput result = run({"--check=all", "--no-scp", "--cty", "cty.dat", "faulty.adi"});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  // Each search text includes the first words of the finding under the heading, so a heading with
  // nothing listed below it does not match.
  const std::size_t skipped = result.out.find("1 record skipped (problem):\n  record 3 ");
  const std::size_t exchange = result.out.find("1 exchange rejected (problem):\n");
  // In the log the second header comes before the stray tag, yet the tag is listed first: the
  // order is by kind, not by place in the file.
  const std::size_t tag = result.out.find("1 stray tag ignored (hint):\n  byte ");
  const std::size_t header = result.out.find("1 second header (hint):\n  byte ");
  const std::size_t band = result.out.find("1 band taken from FREQ (information):\n  record 4 ");
  // A heading that is missing gives npos, the largest value, which is smaller than nothing, so it
  // breaks the chain at its own comparison. Only the last position has no comparison after it and
  // is tested by itself.
  EXPECT_TRUE(skipped < exchange && exchange < tag && tag < header && header < band && band != std::string::npos)
      << result.out;
  // The three QSOs at their band's edge are the ones without FREQ: both of kLog and IK2ABC. DL2XX
  // has a frequency, and record 3 was skipped, so neither counts here.
  EXPECT_TRUE(contains(result.out, "\n4 QSOs, 4 scored\nproblems: 1 record skipped, 1 exchange rejected\n"
                                   "hints: 3 QSOs reported at their band's edge, 1 stray tag ignored, 1 second header\n"
                                   "information: 4 new multipliers, 1 band taken from FREQ\n"))
      << result.out;
  // Without =all the information is counted, not listed.
  const HostOutput plain = run({"--check", "--no-scp", "--cty", "cty.dat", "faulty.adi"});
  EXPECT_FALSE(contains(plain.out, "(information):")) << plain.out;
  EXPECT_TRUE(contains(plain.out, "information: 4 new multipliers, 1 band taken from FREQ (--check=all lists them)\n"))
      << plain.out;
}

// A length too long for its value costs its own record, never the ones after it: the log
// scores as if that record were not there.
TEST_F(HostRun, ADamagedLengthCostsOnlyItsRecord) {
  // Twenty QSOs with different calls, since the last letter runs from A to T: i = 0 gives EA0AA at
  // 12:00, i = 1 DL1AB at 12:01, i = 10 EA0AK at 13:00. None repeats another, so each lost QSO
  // shows in the total.
  std::vector<std::string> records;
  for (int i = 0; i < 20; ++i) {
    const std::string call = std::string(i % 2 ? "DL" : "EA") + std::to_string(i % 10) + "A" + char('A' + i);
    records.push_back(qso(call, (i < 10 ? "120" : "130") + std::to_string(i % 10)));
  }
  std::string without;
  // The expected result comes from a log that never had the second record, so the test needs no
  // points or multipliers of its own.
  for (std::size_t i = 0; i < records.size(); ++i) without += i == 1 ? "" : records[i];
  writeFile("without.adi", ownLog(without));
  const HostOutput expected = run({"--cty", "cty.dat", "without.adi"});
  ASSERT_EQ(expected.exitCode, kExitOk) << expected.err;
  ASSERT_EQ(expected.err, "");
  ASSERT_TRUE(contains(expected.out, "Total\t 19\t")) << expected.out;
  // Three ways for a length to be too long. 999999 runs past the end of the log. 400 stays inside
  // it but would swallow the two records that follow. 4294967301 is 2^32 + 5: cut to 32 bits it
  // becomes 5, the true length of DL1AB, and the damage would go unnoticed.
  for (const std::string length : {"999999", "400", "4294967301"}) {
    std::string damaged;
    for (std::size_t i = 0; i < records.size(); ++i) {
      // The first '>' closes the CALL tag, so only the number before it changes; the value and the
      // rest of the record stay as they were.
      damaged += i == 1 ? "<CALL:" + length + records[i].substr(records[i].find('>')) : records[i];
    }
    writeFile("damaged.adi", ownLog(damaged));
    const HostOutput result = run({"--cty", "cty.dat", "damaged.adi"});
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    EXPECT_EQ(result.out, expected.out) << length;
    EXPECT_EQ(result.err, "norvel-host: 1 record skipped, see --check\n") << length;
    const HostOutput checked = run({"--check", "--no-scp", "--cty", "cty.dat", "damaged.adi"});
    // The second record starts after the 6 bytes of header and the 135 bytes of the first one, at
    // byte 141.
    EXPECT_TRUE(contains(checked.out, "record 2 (byte " + std::to_string(6 + records[0].size()) +
                                          "): field CALL announces " + length + " bytes"))
        << checked.out;
  }
}

// Thousands of records that are no QSO: the first are listed, the rest counted, in every
// output that lists them.
TEST_F(HostRun, ManySkippedRecordsAreCountedNotAllListed) {
  std::string log = kLog;
  // Each of these records is 12 bytes long and the first is record 3, so record n starts at
  // kLog.size() + (n - 3) * 12. All the offsets below follow from that.
  for (int i = 0; i < 1500; ++i) log += "<X:1>a<EOR>\n";
  writeFile("many.adi", log);
  const HostOutput plain = run({"--cty", "cty.dat", "many.adi"});
  ASSERT_EQ(plain.exitCode, kExitOk) << plain.err;
  EXPECT_EQ(plain.err, "norvel-host: 1500 records skipped, see --check\n");
  const HostOutput checked = run({"--check", "--no-scp", "--cty", "cty.dat", "many.adi"});
  EXPECT_TRUE(contains(checked.out, "1500 records skipped (problem):\n")) << checked.out.substr(0, 300);
  // By default ten findings of a kind are listed: records 3 to 12, the last of them 9 * 12 bytes
  // after kLog. The other 1490 are only counted.
  EXPECT_TRUE(contains(checked.out, "  record 12 (byte " + std::to_string(kLog.size() + 9 * 12) +
                                        "): no CALL field: skipped\n  and 1490 more: --check=skipped lists them\n"))
      << checked.out.substr(0, 900);
  EXPECT_FALSE(contains(checked.out, "record 13 ("));
  EXPECT_TRUE(contains(checked.out, "problems: 1500 records skipped")) << checked.out;
  const HostOutput whole = run({"--check=skipped", "--no-scp", "--cty", "cty.dat", "many.adi"});
  // Asking for the kind lists more, but still has an end: the thousandth skipped record is number
  // 1002, 999 * 12 bytes after kLog, and it carries the count of the 500 that follow. The JSON has
  // the same bound and gives the rest as "more".
  EXPECT_TRUE(contains(whole.out, "record 1002 (byte " + std::to_string(kLog.size() + 999 * 12) +
                                      "): no CALL field: skipped (and 500 more like it, not listed)\n"))
      << whole.out.substr(0, 300);
  EXPECT_FALSE(contains(whole.out, "record 1003 ("));
  const HostOutput json = run({"--json", "--no-scp", "--cty", "cty.dat", "many.adi"});
  EXPECT_TRUE(contains(json.out, "\"text\": \"no CALL field: skipped\",\n      \"more\": 500\n")) << json.out.substr(0, 300);

  // Takes the 5 bytes of <EOH> from kLog and then only the useless records, so numbering starts at
  // 1. Record 5 is at 5 + 4 * 12 = 53. The refusal lists five of them and counts the other 1495.
  writeFile("no-qsos.adi", std::string(kLog.substr(0, 5)) + log.substr(kLog.size()));
  const HostOutput none = run({"--cty", "cty.dat", "no-qsos.adi"});
  EXPECT_EQ(none.exitCode, kExitFailed);
  EXPECT_TRUE(contains(none.err, "  record 5 (byte 53): no CALL field: skipped\n  and 1495 more findings, not listed\n"))
      << none.err.substr(0, 600);
}

// Played as they were made: the file's newest-first order does not decide which QSO of a
// duplicate pair counts.
TEST_F(HostRun, QsosArePlayedInTimeOrder) {
  // The newest QSO is record 1. Its pair, record 3, differs in the case of the call and in
  // frequency, so the frequency in the report tells which of the two was kept.
  writeFile("newest-first.adi", ownLog(qso("DL1ABC", "1300", "<BAND:3>40m<FREQ:5>7.040") + qso("EA3XY", "1230") +
                                       qso("dl1abc", "1200", "<BAND:3>40m<FREQ:5>7.035")));
  const HostOutput result = run({"--check=all", "--no-scp", "--cty", "cty.dat", "newest-first.adi"});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  // Records keep their number and byte from the file even though they are played in another order.
  // Record 1 is the duplicate here because it was made an hour after record 3.
  EXPECT_TRUE(contains(result.out, "record 1 (byte 6, 13:00): DL1ABC on 40: duplicate of record 3 (2024-02-17 12:00)\n"))
      << result.out;
  EXPECT_TRUE(contains(result.out, "record 3 (byte ")) << result.out;
  // Byte 6 belongs to record 1. Record 3 shown there would mean that numbers and offsets came
  // apart when the QSOs were put in time order.
  EXPECT_FALSE(contains(result.out, "record 3 (byte 6")) << result.out;
  EXPECT_TRUE(contains(result.out, "40\t 2\t 3\t 2\n")) << result.out;

  // The report runs forward in time, and keeps the earlier QSO of the pair (at 7035 kHz).
  const HostOutput report = run({"--report", "--cty", "cty.dat", "newest-first.adi"});
  ASSERT_EQ(report.exitCode, kExitOk) << report.err;
  const std::string cbr = readFile("DL7NRV.cbr");
  const std::size_t first = cbr.find("QSO:  7035 PS 2024-02-17 1200"), second = cbr.find("2024-02-17 1230");
  EXPECT_TRUE(first != std::string::npos && second != std::string::npos && first < second) << cbr;
  // The later QSO of the pair was made on 7040 kHz, so that number anywhere in the report would
  // mean the duplicate was written too.
  EXPECT_FALSE(contains(cbr, " 7040 ")) << cbr;
}

TEST_F(HostRun, CallsInAnyCaseAreOneStationAndTheReportIsNamedInCapitals) {
  // Both the worked call and the own call are in small letters in at least one record. All calls
  // have six letters, so a record takes 136 bytes and the second starts at 6 + 136 = 142.
  writeFile("lower.adi", ownLog(qso("dl4bdf", "1200", "<BAND:3>40m", "dk1xyz") + qso("DL4BDF", "1210", "<BAND:3>40m", "dk1xyz")));
  const HostOutput result = run({"--report", "--check", "--no-scp", "--cty", "cty.dat", "lower.adi"});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_TRUE(contains(result.out, "record 2 (byte 142, 12:10): DL4BDF on 40: duplicate of record 1 (2024-02-17 12:00)\n"))
      << result.out;
  // Listed, since Windows finds a file by any case of its name.
  for (const char* folder : {".", "state"}) {
    std::vector<std::string> reports;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".cbr") reports.push_back(entry.path().filename().string());
    }
    // The comparison with the whole list covers both the spelling of the name and the number of
    // reports: a second file under small letters, or a leftover from another test, fails it. The
    // report is expected in the state folder as well as here.
    EXPECT_EQ(reports, std::vector<std::string>{"DK1XYZ.cbr"}) << folder;
  }
}

struct MultiplierCase {
  const char* what;
  std::vector<std::string> args;
  std::string expected;
};

class DxccMultipliers : public HostRun, public ::testing::WithParamInterface<MultiplierCase> {};

// Sicily (IT9, a WAE-only entity) is Italy for the DXCC column.
TEST_P(DxccMultipliers, CountEntitiesOfTheDxccList) {
  // Both QSOs are on 20 m and worth 2 points each, so the points stay at 4 and only the multiplier
  // count tells the two ways of counting apart.
  writeFile("italy.adi", ownLog(qso("IT9ABC", "1200", "<BAND:3>20m") + qso("IK2ABC", "1210", "<BAND:3>20m")));
  std::vector<std::string> args = GetParam().args;
  args.push_back("italy.adi");
  // The options come from the case and the log is added last, so a case need not name the file.
  const HostOutput result = run(args);
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_TRUE(contains(result.out, GetParam().expected)) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Options, DxccMultipliers,
                         ::testing::Values(MultiplierCase{"DXCC by default", {"--cty", "cty.dat"}, "20\t 2\t 4\t 1\n"},
                                           MultiplierCase{"WAE apart", {"--wae", "--cty", "cty.dat"}, "20\t 2\t 4\t 2\n"}),
                         testing::ByWhat());

TEST_F(HostRun, WithoutTheDxccListWaeEntitiesCountApartAndItIsSaid) {
  // A folder of its own, because SetUp puts a cty.csv next to the usual cty.dat. Here there is
  // none beside the country file, so IT9 and IK cannot be joined under one number: 2 multipliers,
  // and a line on standard error that says why.
  fs::create_directories("alone");
  writeFile("alone/cty.dat", kCountries);
  writeFile("italy.adi", ownLog(qso("IT9ABC", "1200", "<BAND:3>20m") + qso("IK2ABC", "1210", "<BAND:3>20m")));
  const HostOutput result = run({"--cty", "alone/cty.dat", "italy.adi"});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_TRUE(contains(result.out, "20\t 2\t 4\t 2\n")) << result.out;
  EXPECT_TRUE(contains(result.err, "cty.csv: the WAE-only entities")) << result.err;
}

TEST_F(HostRun, AQsoWithoutFrequencyIsReportedAtItsBandEdge) {
  // The QSO has a band and no FREQ. The finding and the report must agree on the frequency used
  // instead, 7000 kHz for 40 m.
  writeFile("nofreq.adi", ownLog(qso("DL1ABC", "1200", "<BAND:3>40m")));
  const HostOutput result = run({"--report", "--check", "--no-scp", "--cty", "cty.dat", "nofreq.adi"});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_TRUE(contains(result.out, "record 1 (byte 6, 12:00): no FREQ: reported at the lower edge of 40m, 7000 kHz\n"))
      << result.out;
  EXPECT_TRUE(contains(readFile("DL7NRV.cbr"), "QSO:  7000 PS 2024-02-17 1200")) << readFile("DL7NRV.cbr");
}

// What --check adds for the robot that checks the log: a table of one-QSO logs.
struct CheckCase {
  const char* what;
  std::string qsoFields;  // after CALL, date and time
  std::string call;
  std::vector<std::string> args;
  std::string finding;  // a part of standard output
  // Most cases look for a finding; the ones with false make sure that the same wording does not
  // appear for a QSO that is in order.
  bool listed = true;   // false: the finding must not be there
};

class ContestCheck : public HostRun, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ContestCheck, ListsWhatWouldMakeTheClaimDoubtful) {
  // The case's fields stand before the PSK31 that qso() adds, so a case with a mode of its own has
  // two MODE fields in its record. The expected findings show that the first one counts.
  writeFile("one.adi", ownLog(qso(GetParam().call, "1200", GetParam().qsoFields)));
  // The case's options follow these, so a case can give --check again with a list of kinds. The
  // call list is scp.txt, but the findings name it MASTER.SCP whatever the file is called.
  std::vector<std::string> args = {"--check", "--cty", "cty.dat", "--scp", "scp.txt"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  args.push_back("one.adi");
  const HostOutput result = run(args);
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_EQ(contains(result.out, GetParam().finding), GetParam().listed) << result.out;
}

constexpr const char* kPsk40 = "<BAND:3>40m<FREQ:5>7.040";

// The period cases miss the QSO's 12:00 by one minute on either side, 12:01 as the start and 11:59
// as the end. In the Latin-1 case the literals are split after \xE4 and \xBD, because a hex escape
// takes in all the hex digits that follow and would swallow "1ABC".
INSTANTIATE_TEST_SUITE_P(
    Findings, ContestCheck,
    ::testing::Values(
        // Played with --all although the contest does not count them: hints.
        CheckCase{"FT8", "<BAND:3>40m<FREQ:5>7.074<MODE:3>FT8<SUBMODE:0>", "DL1ABC", {"--all"},
                  "1 QSO not in PSK (hint):\n  record 1 (byte 6, 12:00): DL1ABC on 40: mode FT8 is not PSK: the report marks it ??\n"},
        CheckCase{"SSB", "<BAND:3>40m<FREQ:5>7.140<MODE:3>SSB<SUBMODE:3>LSB", "DL1ABC", {"--all"}, "mode LSB is not PSK"},
        CheckCase{"PSK31 passes", kPsk40, "DL1ABC", {"--all"}, "is not PSK", false},
        CheckCase{"30 m", "<BAND:3>30m<FREQ:6>10.140", "DL1ABC", {"--all"},
                  "DL1ABC on 30: band 30 is not a band of the contest"},
        CheckCase{"12 m", "<BAND:3>12m", "DL1ABC", {"--all"}, "band 12 is not a band of the contest"},
        CheckCase{"2 m overruns the frequency column", "<BAND:2>2m<FREQ:7>144.138", "DL1ABC", {"--all"},
                  "1 frequency the report cannot hold (problem):\n  record 1 (byte 6, 12:00): DL1ABC on 2: frequency 144138 kHz "
                  "overruns the report's five-digit frequency column\n"},
        CheckCase{"before the start", kPsk40, "DL1ABC", {"--all", "--start", "2024-02-17 12:01"},
                  "outside the contest period (before it)"},
        CheckCase{"after the end", kPsk40, "DL1ABC", {"--all", "--end", "2024-02-17 11:59"},
                  "outside the contest period (after it)"},
        CheckCase{"inside the period", kPsk40, "DL1ABC", {"--start", "2024-02-17", "--end", "2024-02-18"},
                  "outside the contest period", false},
        CheckCase{"call not in the check-partial file", kPsk40, "EA3XY", {},
                  "1 call worked once and not in MASTER.SCP (hint):\n  record 1 (byte 6, 12:00): EA3XY on 40: worked once and "
                  "not in MASTER.SCP: check the call\n"},
        CheckCase{"call in it", kPsk40, "DL1ABC", {}, "not in MASTER.SCP", false},
        CheckCase{"portable call in it by its home call", kPsk40, "EA8/DL1ABC", {}, "not in MASTER.SCP", false},
        CheckCase{"no country", kPsk40, "ZZ1ZZ", {}, "record 1 (byte 6, 12:00): ZZ1ZZ on 40: no country for this callsign\n"},
        CheckCase{"no country, counted in words that agree", kPsk40, "ZZ1ZZ", {},
                  "\n1 QSO, 1 scored\nproblems: 1 QSO without a country\n"},
        CheckCase{"no country, with the plug-in's rule", kPsk40, "ZZ1ZZ", {},
                  "QSOs without a country count together as one multiplier on each band, as the plug-in scores them\n"},
        CheckCase{"kinds picked", kPsk40, "ZZ1ZZ", {"--check=exchange,no-country"},
                  "1 QSO without a country (problem):\n  record 1 (byte 6, 12:00): ZZ1ZZ on 40: no country for this callsign\n\n"
                  "1 QSO, 1 scored\nproblems: 1 QSO without a country\nhints: 1 call worked once and not in MASTER.SCP "
                  "(not all listed)\n"},
        CheckCase{"no note when every call has a country", kPsk40, "DL1ABC", {}, "count together", false},
        CheckCase{"findings as JSON", "<BAND:3>30m", "EA3XY", {"--json", "--all"},
                  "{\n      \"kind\": \"band\",\n      \"weight\": \"hint\",\n      \"record\": 1,\n      \"byte\": 6,\n"
                  "      \"text\": \"EA3XY on 30: band 30 is not a band of the contest\"\n    }"},
        // A logger writing Latin-1: the byte becomes U+FFFD instead of stopping the JSON.
        CheckCase{"JSON of a call that is not UTF-8", "<BAND:3>30m", "DL\xE4" "1ABC", {"--json", "--all"},
                  "\"text\": \"DL\xEF\xBF\xBD" "1ABC on 30: band 30"}),
    testing::ByWhat());

// What the contest counts: a QSO it does not is left out of the score and said, unless
// --all plays the whole log.
struct CountedCase {
  const char* what;
  std::string offQso;  // beside a PSK31 QSO on 40 m at 12:00, which counts
  std::vector<std::string> args;
  std::string total;    // the summary's total line
  std::string finding;  // the not-scored line with --check ("": none)
};

class ContestCounts : public HostRun, public ::testing::WithParamInterface<CountedCase> {};

TEST_P(ContestCounts, OnlyWhatTheContestCountsIsScored) {
  // A QSO that surely counts stands beside the one in question. Without it a log whose only QSO is
  // left out would be refused altogether, and there would be no total to read.
  const CountedCase& c = GetParam();
  writeFile("mixed.adi", ownLog(qso("DL1ABC", "1200") + c.offQso));
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--cty", "cty.dat", "mixed.adi"});
  const HostOutput plain = run(args);
  ASSERT_EQ(plain.exitCode, kExitOk) << plain.err;
  EXPECT_TRUE(contains(plain.out, c.total)) << plain.out;
  // Leaving a QSO out of the score must be said even without --check. With --all nothing is left
  // out, so standard error stays empty.
  EXPECT_EQ(plain.err, c.finding.empty() ? "" : "norvel-host: 1 QSO outside the contest not scored, see --check\n");

  // The second run has the same arguments with --check in front, so what it explains is the score
  // of the first.
  args.insert(args.begin(), {"--check", "--no-scp"});
  const HostOutput checked = run(args);
  ASSERT_EQ(checked.exitCode, kExitOk) << checked.err;
  if (c.finding.empty()) {
    EXPECT_FALSE(contains(checked.out, "not scored")) << checked.out;
  } else {
    // The QSO's time of day, from its TIME_ON.
    const std::string time = c.offQso.substr(c.offQso.find("<TIME_ON:4>") + 11, 4).insert(2, ":");
    // The time is cut out of the record: the tag is 11 characters long, and a colon after two
    // digits turns 1210 into 12:10. The offset is that of the second record, 142 after the 6
    // header bytes and a first record of 136.
    EXPECT_TRUE(contains(checked.out, "1 QSO not scored (problem):\n  record 2 (byte " + at(ownLog(qso("DL1ABC", "1200") + c.offQso), c.offQso) +
                                          ", " + time + "): " + c.finding + "\n"))
        << checked.out;
    EXPECT_TRUE(contains(checked.out, "\n2 QSOs, 1 scored\nproblems: 1 QSO not scored")) << checked.out;
  }
}

// The FT8 case on 20 m is written out field by field because qso() would add PSK31 to it. One case
// breaks two rules at once, band and mode, and expects a single finding with both reasons joined
// by a semicolon, counted as one QSO.
INSTANTIATE_TEST_SUITE_P(
    Qsos, ContestCounts,
    ::testing::Values(
        CountedCase{"6 m", qso("EA3XY", "1210", "<BAND:2>6m<FREQ:6>50.290"), {}, "Total\t 1\t",
                    "EA3XY on 6: not scored: band 6 is not a band of the contest"},
        CountedCase{"not PSK", field("CALL", "EA3XY") + "<QSO_DATE:8>20240217<TIME_ON:4>1210<BAND:3>20m<MODE:3>FT8" +
                                   "<SRX_STRING:3>123<EOR>\n",
                    {}, "Total\t 1\t", "EA3XY on 20: not scored: mode FT8 is not PSK"},
        CountedCase{"before the start", qso("EA3XY", "1150", "<BAND:3>20m"), {"--start", "2024-02-17 12:00"},
                    "Total\t 1\t", "EA3XY on 20: not scored: outside the contest period (before it)"},
        CountedCase{"after the end", qso("EA3XY", "1300", "<BAND:3>20m"), {"--end", "2024-02-17 12:30"}, "Total\t 1\t",
                    "EA3XY on 20: not scored: outside the contest period (after it)"},
        CountedCase{"6 m and 2 m at once", qso("EA3XY", "1210", "<BAND:2>6m<MODE:3>FT8<SUBMODE:0>"), {}, "Total\t 1\t",
                    "EA3XY on 6: not scored: band 6 is not a band of the contest; mode FT8 is not PSK"},
        CountedCase{"--all plays it", qso("EA3XY", "1210", "<BAND:2>6m<FREQ:6>50.290"), {"--all"}, "Total\t 2\t", ""}),
    testing::ByWhat());

TEST_F(HostRun, ALogNoneOfWhoseQsosCountsIsRefused) {
  // One QSO on 2 m and one on 6 m, neither a band of the contest. A score of zero would look like
  // a result, so the run fails and lists the reasons; with --all the same log is scored.
  writeFile("vhf.adi", ownLog(qso("EA3XY", "1200", "<BAND:2>2m") + qso("IK2ABC", "1210", "<BAND:2>6m")));
  const HostOutput result = run({"--cty", "cty.dat", "vhf.adi"});
  EXPECT_EQ(result.exitCode, kExitFailed);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(contains(result.err, "norvel-host: none of the log's 2 QSOs counts for the contest")) << result.err;
  EXPECT_TRUE(contains(result.err, "IK2ABC on 6: not scored: band 6 is not a band of the contest\n")) << result.err;
  EXPECT_EQ(run({"--all", "--cty", "cty.dat", "vhf.adi"}).exitCode, kExitOk);
}

// A call missing from MASTER.SCP is worth a look only when the log has it once.
TEST_F(HostRun, OnlyACallWorkedOnceIsLookedUp) {
  // EA3XY is on two bands, so it is worked twice without being a duplicate. Neither it nor IK2ABC
  // is in scp.txt, and only IK2ABC, record 3, was worked once.
  writeFile("twice.adi", ownLog(qso("EA3XY", "1200") + qso("EA3XY", "1210", "<BAND:3>20m") + qso("IK2ABC", "1220")));
  const HostOutput result = run({"--check", "--cty", "cty.dat", "--scp", "scp.txt", "twice.adi"});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_TRUE(contains(result.out, "1 call worked once and not in MASTER.SCP (hint):\n  record 3 (byte ")) << result.out;
  EXPECT_FALSE(contains(result.out, "EA3XY on 40: worked once")) << result.out;
  EXPECT_TRUE(contains(result.out, "hints: 1 call worked once and not in MASTER.SCP")) << result.out;
}

// The duplicate names the QSO it repeats, in the check and in the JSON.
TEST_F(HostRun, ADuplicateNamesTheQsoItRepeats) {
  const std::string log = ownLog(qso("EA3XY", "1200") + qso("IK2ABC", "1205") + qso("EA3XY", "1210"));
  writeFile("dupe.adi", log);
  // The same call is in the log twice: at() finds the first record, at byte 6, and rfind() the
  // last, at 6 + 135 + 136 = 277. IK2ABC in between makes sure that the finding names the record
  // it repeats and not just the one before.
  const std::string first = at(log, "<CALL:5>EA3XY"), second = std::to_string(log.rfind("<CALL:5>EA3XY"));
  const HostOutput checked = run({"--check", "--no-scp", "--cty", "cty.dat", "dupe.adi"});
  EXPECT_TRUE(contains(checked.out, "1 duplicate (problem):\n  record 3 (byte " + second +
                                        ", 12:10): EA3XY on 40: duplicate of record 1 (2024-02-17 12:00)\n"))
      << checked.out;
  EXPECT_TRUE(contains(checked.out, "problems: 1 duplicate\n")) << checked.out;
  // The JSON finding carries the first QSO as an object with record, byte and time, so a program
  // need not take the text apart.
  const HostOutput json = run({"--json", "--no-scp", "--cty", "cty.dat", "dupe.adi"});
  EXPECT_TRUE(contains(json.out, "\"kind\": \"duplicate\",\n      \"weight\": \"problem\",\n      \"record\": 3,\n"
                                 "      \"byte\": " + second + ",\n      \"text\": \"EA3XY on 40: duplicate of record 1 "
                                 "(2024-02-17 12:00)\",\n      \"first\": {\n        \"record\": 1,\n        \"byte\": " +
                                 first + ",\n        \"time\": \"2024-02-17 12:00\"\n      }\n"))
      << json.out;
}

// A Cabrillo log, told by its content, through the same run: the test logs of both
// versions, one with X-QSO and unreadable lines.
struct CabrilloRunCase {
  const char* what;
  // The last part of the file name; the test puts "host-cabrillo-" before it and looks beside the
  // executable.
  const char* log;
  std::vector<std::string> args;
  std::string total;                  // the summary's total line
  std::vector<std::string> findings;  // parts of the --check listing
};

class CabrilloRun : public HostRun, public ::testing::WithParamInterface<CabrilloRunCase> {};

TEST_P(CabrilloRun, IsScoredAndCheckedAsALogRobotWould) {
  // The log is named without any option for its format, so the run has to recognise Cabrillo from
  // the content. Findings then give line numbers where an ADIF log has record numbers.
  const CabrilloRunCase& c = GetParam();
  const std::string log = testing::besideExecutable(std::string("host-cabrillo-") + c.log);
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--check", "--no-scp", "--cty", "cty.dat", log});
  const HostOutput result = run(args);
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_TRUE(contains(result.out, c.total)) << result.out;
  for (const std::string& f : c.findings) EXPECT_TRUE(contains(result.out, f)) << f << "\n" << result.out;
}

// In the 2.0 log two of the five QSOs are left out, which gives 3 scored and a claim that does not
// match. With --all the other log keeps its 2 m and RTTY QSOs in the score, and the same kind of
// remark comes as a finding about a played QSO instead of one not scored.
INSTANTIATE_TEST_SUITE_P(
    Logs, CabrilloRun,
    ::testing::Values(
        // CW and a 6 m phone QSO are not scored, so the claim of 12 is not the plug-in's.
        CabrilloRunCase{"2.0", "log-2.0.cbr", {}, "Total\t 3\t", {
            "2 QSOs not scored (problem):\n  line 17 (byte 596, 12:30): UA6RHE on 40: not scored: mode CW is not PSK\n",
            "1 claimed score not the plug-in's (problem):\n  byte 66: line 4: CLAIMED-SCORE 12 is not the score the "
            "plug-in gives the log, ",
            "\n5 QSOs, 3 scored\n"}},
        CabrilloRunCase{"3.0 with --all", "log-3.0.cbr", {"--all", "--country", "DL", "--continent", "EU"}, "Total\t 3\t", {
            "line 16 (byte 390, 12:40): OH2XX on 2: band 2 is not a band of the contest\n",
            "line 15 (byte 308, 12:34): HA5JJB on 10: mode RTTY is not PSK: the report marks it ??\n"}},
        CabrilloRunCase{"X-QSO and unreadable lines", "faults-3.0.cbr", {"--country", "DL", "--continent", "EU"}, "Total\t 2\t", {
            "5 unreadable lines (skipped) (problem):\n  line 11 (byte 337): date \"UA3XYZ\" is not YYYY-MM-DD: skipped\n",
            "2 X-QSO lines (not scored) (hint):\n  line 10 (byte 257): X-QSO line: left out of the log, not scored\n"}}),
    testing::ByWhat());

TEST_F(HostRun, ACabrilloLogStrictlyIsRefusedAtItsFirstUnreadableLine) {
  const HostOutput result = run({"--strict", "--cty", "cty.dat", testing::besideExecutable("host-cabrillo-faults-3.0.cbr")});
  EXPECT_EQ(result.exitCode, kExitFailed);
  EXPECT_TRUE(contains(result.err, "faults-3.0.cbr: line 11 (byte 337): date \"UA3XYZ\" is not YYYY-MM-DD\n")) << result.err;
}

// After a report run the check reads the report just written as a robot would: without
// the station data the plug-in writes QSO lines without the sent exchange.
TEST_F(HostRun, TheReportJustWrittenIsCheckedToo) {
  const HostOutput result = run({"--report", "--check", "--no-scp", "--cty", "cty.dat", "log.adi"});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_TRUE(contains(result.out, "(problem):\n  DL7NRV.cbr line ")) << result.out;
  // The plug-in's claim is 3 + 2 = 5, the score the run itself worked out, so there is nothing to
  // report about it.
  EXPECT_FALSE(contains(result.out, "CLAIMED-SCORE")) << result.out;
  // Its claim is read back: a report of another score would be named.
  const std::string report = readFile("DL7NRV.cbr");
  // Without this check a report with no claim line at all would also pass the one above.
  ASSERT_TRUE(contains(report, "CLAIMED-SCORE: 5")) << report;
}

TEST_F(HostRun, NoScpLooksNothingUp) {
  // EA3XY is worked once and is not in scp.txt, so a lookup would produce a finding here. The
  // silence is therefore due to --no-scp.
  writeFile("one.adi", ownLog(qso("EA3XY", "1200")));
  const HostOutput result = run({"--check", "--no-scp", "--cty", "cty.dat", "one.adi"});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_FALSE(contains(result.out, "MASTER.SCP")) << result.out;
}

// The plug-in runs in the state folder, which keeps the station data between runs.
TEST_F(HostRun, StateIsKeptInTheStateFolderNotHere) {
  // The first half has the folder from --workdir, through run(). The second calls runHost
  // directly, because run() would add --workdir and the default folder would never be used.
  const HostOutput worked = run({"--cty", "cty.dat", "log.adi"});
  ASSERT_EQ(worked.exitCode, kExitOk) << worked.err;
  EXPECT_TRUE(fs::is_regular_file("state/Plugins/TOLKA.ini"));
  EXPECT_FALSE(fs::exists("Plugins"));

#if !defined(_WIN32)
  const char* earlier = std::getenv("XDG_DATA_HOME");
  // Copied at once, because setenv may overwrite the memory that getenv pointed to. The pointer
  // itself is used later only to tell a variable that was not set from one that was.
  const std::string kept = earlier ? earlier : "";
  setenv("XDG_DATA_HOME", (fs::current_path() / "xdg").c_str(), 1);
#endif
  // The default is worked out from the environment, so this has to come after setenv; the folder
  // then lies inside the test's own.
  const fs::path folder = defaultStateFolder();
  // The settings file of an earlier run would still be there and would satisfy the check at the
  // end. Only Plugins is removed, not the folder itself.
  fs::remove_all(folder / "Plugins");
  const HostOutput byDefault = runHost({"--plugin", testing::pluginPath(), "--json", "--cty", "cty.dat", "log.adi"});
#if !defined(_WIN32)
  EXPECT_EQ(folder, fs::current_path() / "xdg" / "norvel-host");
  // Put back before the ASSERT below: an ASSERT that fails leaves the test at once, and the tests
  // after it would then run with the changed variable.
  earlier ? setenv("XDG_DATA_HOME", kept.c_str(), 1) : unsetenv("XDG_DATA_HOME");
#else
  EXPECT_EQ(folder, fs::path(_wgetenv(L"LOCALAPPDATA")) / "norvel-host");
#endif
  ASSERT_EQ(byDefault.exitCode, kExitOk) << byDefault.err;
  EXPECT_TRUE(fs::is_regular_file(folder / "Plugins" / "TOLKA.ini"));
  EXPECT_FALSE(fs::exists("Plugins"));
}

#if !defined(_WIN32)
// The state folder keeps the operator's name, address and e-mail: nobody else may read it,
// whether this run makes it (and its parents) or an earlier version left it open.
TEST_F(HostRun, StateFolderIsTheUsersAlone) {
  const char* earlier = std::getenv("XDG_DATA_HOME");
  const std::string kept = earlier ? earlier : "";
  // All three levels must be missing, so that the run has to make them and their permissions are
  // its own doing.
  fs::remove_all("private");
  setenv("XDG_DATA_HOME", (fs::current_path() / "private" / "data").c_str(), 1);
  // Masked to the read, write and execute bits of owner, group and others, so that set-group-id or
  // sticky bits taken over from a parent folder do not upset the comparison.
  const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
  const std::vector<std::string> args{"--plugin", testing::pluginPath(), "--cty", "cty.dat", "log.adi"};
  const HostOutput made = runHost(args);
  const fs::path state = fs::current_path() / "private" / "data" / "norvel-host";
  // EXPECT and not ASSERT throughout, so that the test always gets to its last line and restores
  // the environment.
  EXPECT_EQ(made.exitCode, kExitOk) << made.err;
  for (const fs::path& folder : {state, state.parent_path(), state.parent_path().parent_path()}) {
    EXPECT_EQ(mode(folder), fs::perms::owner_all) << folder;
  }
  // Opens the folder to everyone for reading, mode 755. The next run must close it again, although
  // it did not create it this time.
  fs::permissions(state, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  const HostOutput again = runHost(args);
  EXPECT_EQ(again.exitCode, kExitOk) << again.err;
  EXPECT_EQ(mode(state), fs::perms::owner_all);
  // A folder of the user's own choosing is left as it is.
  fs::create_directories("open");
  fs::permissions("open", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  // The second --workdir comes after the one run() puts in front. The folder was given by the
  // user, so its permissions are not tightened to 700 as those of the default folder are.
  run({"--workdir", "open", "--cty", "cty.dat", "log.adi"});
  EXPECT_NE(mode("open") & fs::perms::others_read, fs::perms::none);
  earlier ? setenv("XDG_DATA_HOME", kept.c_str(), 1) : unsetenv("XDG_DATA_HOME");
}

// A log through a pipe (<(zcat log.gz)) is read up to a bound, not until memory runs out.
TEST(PipedLog, IsReadUpToItsBound) {
  // mkfifo fails if the name already exists, as it does after an earlier run of the test.
  fs::remove("pipe");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  // Opening a named pipe blocks until the other end is open too, so writer and reader need a
  // thread each. The 3000 bytes are past the bound of 2048, and a pipe has no size that could be
  // checked beforehand: the reader can only notice while reading.
  std::thread writer([] {
    std::ofstream out("pipe", std::ios::binary);
    out << std::string(3000, 'a');
  });
  try {
    readWholeFile("pipe", 2048);
    ADD_FAILURE() << "a pipe past the bound was read";
  } catch (const FileError& e) {
    EXPECT_TRUE(contains(e.what(), "pipe: it brings more than")) << e.what();
  }
  // Joined before the next writer starts, so that only one of them has the pipe open and the
  // second read gets nothing but its own five bytes. A std::thread that is still joinable when it
  // is destroyed ends the program.
  writer.join();
  // The other side of the bound: a short log through the same pipe must arrive whole, ending where
  // the writer closes it.
  std::thread small([] { std::ofstream("pipe", std::ios::binary) << "<EOH>"; });
  EXPECT_EQ(readWholeFile("pipe", 2048), "<EOH>");
  small.join();
}
#endif

TEST_F(HostRun, HelpSaysWhereTheStateIs) {
  const HostOutput help = runHost({"--help"});
  ASSERT_EQ(help.exitCode, kExitOk);
  EXPECT_TRUE(contains(help.out, "--workdir")) << help.out;
  // The paragraph as one line: --help breaks it at 80 columns.
  const std::string state = ReplaceAll(help.out, "\n", " ");
  EXPECT_TRUE(contains(state, "State: the plug-in runs in the state folder, ")) << help.out;
#if defined(_WIN32)
  EXPECT_TRUE(contains(state, "%LOCALAPPDATA%\\norvel-host")) << help.out;
#else
  EXPECT_TRUE(contains(state, "$XDG_DATA_HOME/norvel-host (~/.local/share/norvel-host)")) << help.out;
#endif
}

TEST_F(HostRun, ReportComesOutWithTheTemplateGivenAndTheStatesTemplateStays) {
  // SetUp has removed the folder, and the run would only make it later, too late to hold a
  // template of its own.
  fs::create_directories("state");
  writeFile("state/cabrillo.ini", "SOAPBOX: kept\r\n");
  writeFile("header.txt", "LOCATION: DX\r\n");
  const HostOutput result = run({"--report", "--template", "header.txt", "--output", "out.cbr", "--cty", "cty.dat", "log.adi"});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  // The given template must be in the report and the state's own must not be. The file in the
  // state folder has to be the same byte for byte afterwards, since it belongs to the user and
  // serves the next run.
  EXPECT_TRUE(contains(readFile("out.cbr"), "LOCATION: DX\r\n")) << readFile("out.cbr");
  EXPECT_FALSE(contains(readFile("out.cbr"), "SOAPBOX: kept"));
  EXPECT_EQ(readFile("state/cabrillo.ini"), "SOAPBOX: kept\r\n");
  // With --output the report goes to that name only; a second copy under the call's name would be
  // a surprise in the user's folder.
  EXPECT_FALSE(fs::exists("DL7NRV.cbr"));
}

// Folders outside the ANSI code page: the Windows program must open the log and load the
// plug-in there.
TEST_F(HostRun, PathsOutsideTheAnsiCodePage) {
  const fs::path logFolder = fs::path(u8"Dziennik \u0142\u00f3d\u017a"), pluginFolder = fs::path(u8"\u041f\u043b\u0430\u0433\u0438\u043d");
  fs::create_directories(logFolder);
  fs::create_directories(pluginFolder);
  writeFile(logFolder / "log.adi", kLog);
  const fs::path plugin = pluginFolder / fs::path(testing::pluginPath()).filename();
  // The plug-in itself is copied, so that loading it has to cope with the folder's name too. The
  // copy of an earlier run is overwritten, because it may come from an older build.
  fs::copy_file(testing::pluginPath(), plugin, fs::copy_options::overwrite_existing);
  // Command-line arguments are passed as UTF-8 in a std::string, while u8string() gives char8_t,
  // so the bytes are copied over one by one. Path's string() would go through the ANSI code page
  // on Windows and lose these letters.
  const auto text = [](const fs::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
  };
  const HostOutput result =
      runHost({"--plugin", text(fs::absolute(plugin)), "--workdir", text(fs::path(u8"Zust\u00e4nde")), "--cty", "cty.dat",
               text(logFolder / "log.adi")});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_TRUE(contains(result.out, "Total\t 2\t 3\t 2\n")) << result.out;
  EXPECT_TRUE(fs::is_regular_file(fs::path(u8"Zust\u00e4nde") / "Plugins" / "TOLKA.ini"));
}

// The log read onto a list in file order; the run plays it in time order.
QsoList listOf(const std::string& adif) {
  // The reading options stay at their defaults and what readLog returns is not looked at, so this
  // is for logs that are known to be in order.
  QsoList qsos;
  readLog(adif, {}, qsos);
  return qsos;
}

// The played-QSO list that a rate or a chart is built on: in time order, with what the
// plug-in said and the score once each QSO was added where it was asked for.
TEST(PlayedQsos, CarryTheScoreAfterEachQso) {
  const std::size_t second = kLog.find("<CALL:5>");
  // "<CALL:5>" occurs only in the second record, so it marks where that one starts. The first
  // record is taken from byte 5, after <EOH>, and put behind it.
  const QsoList qsos = listOf("<EOH>" + kLog.substr(second) + kLog.substr(5, second - 5));  // newest first
  // Holds places in the list, earliest QSO first: here 1, then 0. The station's start and end
  // times below are taken from its first and last entry.
  const std::vector<std::uint32_t> order = qsos.timeOrder();
  PluginLibrary plugin(testing::pluginPath());
  OwnStation own{"DL7NRV", "230", "EU", qsos.time(order.front()), qsos.time(order.back())};
  const RunResult played =
      describe(qsos, order, playList(plugin.api(), own, qsos, order, {.scoreAfter = [](std::size_t, const QsoList&, std::span<const std::uint32_t>) { return true; }, .stopped = {}}),
               true);
  ASSERT_EQ(played.played.size(), 2u);
  // The first QSO played is DL1ABC although it comes second in the log, which shows that the order
  // was followed.
  EXPECT_EQ(played.played[0].call, "DL1ABC");
  EXPECT_EQ(played.played[0].callStatus, kNewMultiplier);
  ASSERT_EQ(played.scores.size(), 2u);
  EXPECT_EQ(played.scores[0].score, 2);  // 1 point at home + 1 multiplier
  EXPECT_EQ(played.scores[1].score, 5);
  EXPECT_EQ(summaryScore(played.summary), 5);
}

// A stand-in for the plug-in's GetResult0 that counts its calls: each one also saves the
// claim to the settings file, so a run that shows rates must not ask after every QSO.
int resultsAsked = 0;
stats_api::GetResult0Fn realGetResult = nullptr;
// Has to have the exact type and calling convention of the real entry. It passes the call on
// unchanged, so the scores are the plug-in's own; realGetResult must be set before the first call.
const char* STATS_CALL countedGetResult(int* status) {
  ++resultsAsked;
  return realGetResult(status);
}

// QSOs on 40 m on one day, each a call and its time.
QsoList fortyMetreLog(const std::vector<std::pair<const char*, const char*>>& qsos) {
  // Each QSO gets DXCC 230 and continent EU whatever its call, so EA3XY counts as German here.
  // Only call and time make the difference, which is all that these tests need.
  std::string adif = "<EOH>";
  for (const auto& [call, time] : qsos) {
    adif += "<CALL:" + std::to_string(std::string(call).size()) + ">" + call + "<QSO_DATE:8>20240217<TIME_ON:4>" + time +
            "<BAND:3>40m<SRX_STRING:3>001<DXCC:3>230<CONT:2>EU<EOR>\n";
  }
  return listOf(adif);
}

TEST(ScoresAsked, OnlyAtEachClockHoursEndForTheRatesAndTheChart) {
  // Nine QSOs in three clock hours, the last hour's last QSO a duplicate.
  const QsoList list = fortyMetreLog({{"DL1ABC", "1200"}, {"DL2ABC", "1210"}, {"DL3ABC", "1259"}, {"EA3XY", "1300"},
                                      {"EA4XY", "1330"}, {"DL4ABC", "1500"}, {"DL5ABC", "1530"}, {"EA5XY", "1559"},
                                      {"EA5XY", "1559"}});
  // The list is already in time order, so the places checked below can be read straight off it: 0
  // to 2 in the 12:00 hour, 3 and 4 in the 13:00 hour, 5 to 8 in the 15:00 hour.
  const std::vector<std::uint32_t> order = list.timeOrder();
  PluginLibrary plugin(testing::pluginPath());
  // A copy of the table, in which one entry is replaced. The library keeps its own table, and it
  // must stay loaded for as long as the copy is used.
  StatsEntryPoints counted = plugin.api();
  realGetResult = counted.GetResult0;
  counted.GetResult0 = countedGetResult;
  const OwnStation own{"DL7NRV", "230", "EU", list.time(order.front()), list.time(order.back())};

  struct Run {
    std::vector<std::string> args;
    int results;  // the hours' ends shown and the summary
  };
  // The log has three hours with QSOs, and the empty 14:00 hour asks for nothing, so rates or a
  // chart cost 3 results and the summary one more: 4. A plain run needs only the summary, and so
  // does a report run, which asks for no score in between.
  for (const Run& run : {Run{{"log.adi"}, 1}, Run{{"--rates", "log.adi"}, 4}, Run{{"--chart", "c.svg", "log.adi"}, 4},
                         Run{{"--report", "--rates", "log.adi"}, 1}}) {
    resultsAsked = 0;
    // Goes through the real command line parser and settings, so the test covers the step from the
    // options to the hours at which a score is asked for.
    const Played played = playList(counted, own, list, order, playOptions(scoreSettings(parseCommandLine(run.args))));
    EXPECT_EQ(resultsAsked, run.results) << run.args.front();
    if (run.results == 1) continue;
    // Each hour's score is the one after its last QSO, the duplicate included.
    ASSERT_EQ(played.scores.size(), 3u);
    // Places count from 0 in playing order: the last QSOs of the three hours are 2, 4 and 8. Place
    // 8 is the duplicate of place 7. It adds no points, but it still ends the hour, and the score
    // after it must equal the summary's.
    EXPECT_EQ(played.scores[0].place, 2u);
    EXPECT_EQ(played.scores[1].place, 4u);
    EXPECT_EQ(played.scores[2].place, 8u);
    EXPECT_EQ(played.scores[2].score, summaryScore(played.summary));
  }
}

// A run that shows no answer plays the log as the host rescores a loaded one, an add each:
// the same summary, and what it must count taken from the list instead of the answers.
int callsChecked = 0;
stats_api::CheckCall0Fn realCheckCall = nullptr;
// Only counts and passes all its arguments on in the same order. The list must match CheckCall0Fn
// exactly, or the assignment into the table does not compile.
int STATS_CALL countedCheckCall(const char* call, unsigned a, unsigned b, const char* c1, const char* c2, const char* c3,
                                const char* c4, const char* c5, const char* c6, const char* c7, const char* c8,
                                const char* c9, const char* c10, const char* country, int d, int e, int f, double g,
                                double h, const char* c11, const char* c12, const char* c13, const char* c14,
                                const char* c15, const char* band, const char* comparisonBand, char* out1, char* out2) {
  ++callsChecked;
  return realCheckCall(call, a, b, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, country, d, e, f, g, h, c11, c12, c13, c14,
                       c15, band, comparisonBand, out1, out2);
}

TEST(PlayedWithoutAsking, ScoresAsARescoreAndCountsWhatTheSummaryMustHold) {
  // All five QSOs have the same minute, and the third and fifth repeat the first and second. That
  // leaves three that must count: DL1ABC, EA3XY and EA4XY.
  const QsoList list =
      fortyMetreLog({{"DL1ABC", "1200"}, {"EA3XY", "1200"}, {"DL1ABC", "1200"}, {"EA4XY", "1200"}, {"EA3XY", "1200"}});
  const std::vector<std::uint32_t> order = list.timeOrder();
  PluginLibrary plugin(testing::pluginPath());
  StatsEntryPoints counted = plugin.api();
  realCheckCall = counted.CheckCall0;
  counted.CheckCall0 = countedCheckCall;
  const OwnStation own{"DL7NRV", "230", "EU", list.time(order.front()), list.time(order.back())};
  std::string summaries[2];
  // One loaded plug-in plays both runs one after the other, so the second also shows that nothing
  // is left over from the first. Asking costs one CheckCall0 for each of the 5 QSOs, not asking
  // none.
  for (const bool ask : {true, false}) {
    callsChecked = 0;
    const RunResult run = describe(list, order, playList(counted, own, list, order, {.ask = ask}), false);
    EXPECT_EQ(callsChecked, ask ? 5 : 0);
    // Without the plug-in's answers the duplicates have to be found in the list itself. The number
    // must come out the same both ways, since it is what a lost QSO would be noticed by.
    EXPECT_EQ(run.mustCount, 3u) << "asked: " << ask;
    EXPECT_FALSE(lossNote(run)) << lossNote(run).value_or("");
    // The bool is the index: the run without asking is stored in place 0, the one with asking in
    // place 1.
    summaries[ask] = run.summary;
  }
  EXPECT_EQ(summaries[0], summaries[1]);
}

// A device that reads without end: the run must refuse it, not read it.
#if defined(_WIN32)
const char* const kDevice = "NUL";
#else
const char* const kDevice = "/dev/zero";
#endif

struct FailCase {
  const char* what;
  std::vector<std::string> args;
  int exitCode;
  std::string message;  // a part of standard error
};

class HostRunFailure : public HostRun, public ::testing::WithParamInterface<FailCase> {};

TEST_P(HostRunFailure, SaysWhyAndPrintsNoScore) {
  writeFile("cut.adi", kLog.substr(0, kLog.find("<SRX_STRING:3>599") + 15));
  // Readable text with colons and line ends but without a single tag, so it must be refused as no
  // ADIF file and not taken for an empty log.
  writeFile("passwd", "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n");
  writeFile("header-only.adi", "Exported by a logger\n<ADIF_VER:5>3.1.4<EOH>\n");
  // The record starts right after <EOH>, at byte 5. The header is in order and a record is there,
  // so this is a different refusal from that of a log with no records.
  writeFile("all-bad.adi", "<EOH>" + kNoCall);
  writeFile("bad-cty.dat", "Germany: 14: 28: EU: 51.0\n");
  std::string forged = kLog;
  // Replaces the 26 characters of the field by one whose length, 13, covers the line end and the
  // text after it. With the length left at 6 the call would end before the line end, and there
  // would be nothing to refuse.
  forged.replace(forged.find("<STATION_CALLSIGN:6>DL7NRV"), 26, "<STATION_CALLSIGN:13>DL7NRV\nX:EVIL");
  writeFile("forged-call.adi", forged);
  std::filesystem::create_directories("folder");
  // The standard fixes the sequence of minstd_rand, so with the same seed the file holds the same
  // bytes on every platform and in every run.
  std::minstd_rand bytes(3);
  std::string binary(4096, '\0');
  for (char& c : binary) c = static_cast<char>(bytes() & 0xff);
  writeFile("binary.adi", binary);
  // All the files above are written for every case, so a case only names the one it needs and does
  // not depend on which cases ran before.
  const HostOutput result = run(GetParam().args);
  EXPECT_EQ(result.exitCode, GetParam().exitCode);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(contains(result.err, GetParam().message)) << result.err;
}

// kExitUsage goes with a command line that cannot be understood, kExitFailed with one that is well
// formed but whose files or values do not serve; a blank in --call belongs to the second kind.
// Where the system's own wording takes part, as with folders, only the file name is expected.
INSTANTIATE_TEST_SUITE_P(
    Failures, HostRunFailure,
    ::testing::Values(
        FailCase{"no log", {}, kExitUsage, "norvel-host: LOG is required\nRun norvel-host --help"},
        FailCase{"two logs", {"a.adi", "b.adi"}, kExitUsage, "not expected: b.adi"},
        FailCase{"a kind --check does not know", {"--check=duplicate,dupes", "log.adi"}, kExitUsage,
                 "norvel-host: --check: \"dupes\" is no kind of finding; the kinds: unfinished, skipped,"},
        FailCase{"unknown option", {"--score", "log.adi"}, kExitUsage, "not expected: --score"},
        FailCase{"option without value", {"log.adi", "--cty"}, kExitUsage, "--cty: 1 required FILE missing"},
        FailCase{"flag with value", {"--json=yes", "log.adi"}, kExitUsage, "json was given a disallowed flag override"},
        FailCase{"both country sources", {"--no-cty", "--cty", "cty.dat", "log.adi"}, kExitUsage, "--cty excludes --no-cty"},
        FailCase{"both check-partial choices", {"--no-scp", "--scp", "scp.txt", "log.adi"}, kExitUsage, "--scp excludes --no-scp"},
        FailCase{"bad start", {"--start", "2024-02-30", "log.adi"}, kExitUsage, "--start: \"2024-02-30\" is not a date"},
        FailCase{"bad end", {"--end", "tomorrow", "log.adi"}, kExitUsage, "--end: \"tomorrow\" is not a date"},
        FailCase{"missing log", {"--cty", "cty.dat", "none.adi"}, kExitFailed, "cannot open none.adi"},
        // A folder fails under another wording on Windows; it must fail all the same.
        FailCase{"log is a folder", {"--cty", "cty.dat", "folder"}, kExitFailed, "folder"},
        FailCase{"log is binary", {"--cty", "cty.dat", "binary.adi"}, kExitFailed, "binary.adi: not an ADIF file"},
        FailCase{"cut log, strictly", {"--strict", "--cty", "cty.dat", "cut.adi"}, kExitFailed,
                 "cut.adi: byte " + at(kLog, "<SRX_STRING:3>599") +
                     ", line 2: field SRX_STRING announces 3 bytes but only 1 follow"},
        FailCase{"a text file", {"--cty", "cty.dat", "passwd"}, kExitFailed, "passwd: not an ADIF file"},
        FailCase{"header without QSOs", {"--cty", "cty.dat", "header-only.adi"}, kExitFailed, "the log holds no QSOs"},
        FailCase{"no record is a QSO", {"--cty", "cty.dat", "all-bad.adi"}, kExitFailed,
                 "no record of the log is a QSO:\n  record 1 (byte 5): no CALL field: skipped\n"},
        FailCase{"bad country file", {"--cty", "bad-cty.dat", "log.adi"}, kExitFailed, "bad-cty.dat: line 1:"},
        FailCase{"country file is a folder", {"--cty", "folder", "log.adi"}, kExitFailed, "folder"},
        FailCase{"own call not in the country file", {"--call", "ZZ1ZZ", "--cty", "cty.dat", "log.adi"}, kExitFailed,
                 "own callsign ZZ1ZZ has no country in the country file"},
        // The own call heads the summary and every QSO line of the report.
        FailCase{"own call with a line end", {"--cty", "cty.dat", "forged-call.adi"}, kExitFailed,
                 "the log's own callsign \"DL7NRV\\x0aX:EVIL\" holds a control character, which the report's QSO "
                 "line cannot: give --call"},
        FailCase{"own call with a blank", {"--call", "DL7 NRV", "--cty", "cty.dat", "log.adi"}, kExitFailed,
                 "--call \"DL7 NRV\" holds a blank"},
        FailCase{"own continent unknown without country file", {"--no-cty", "log.adi"}, kExitFailed,
                 "without a country file"},
        FailCase{"missing plug-in", {"--cty", "cty.dat", "--plugin", "no-such-plugin", "log.adi"}, kExitFailed,
                 "no-such-plugin"},
        FailCase{"follow with json", {"--follow", "--json", "log.adi"}, kExitUsage, "--json excludes --follow"},
        FailCase{"a break of no minutes", {"--rates", "--break", "0", "log.adi"}, kExitUsage, "--break: Value 0 not in range"},
        FailCase{"log is a device", {"--cty", "cty.dat", kDevice}, kExitFailed, "it is a device, not a file"},
        FailCase{"goal is a device", {"--goal", kDevice, "--cty", "cty.dat", "log.adi"}, kExitFailed,
                 "it is a device, not a file"},
        FailCase{"goal is a folder", {"--goal", "folder", "--cty", "cty.dat", "log.adi"}, kExitFailed, "folder"},
        FailCase{"country file is a device", {"--cty", kDevice, "log.adi"}, kExitFailed, "it is a device, not a file"},
        FailCase{"check-partial file is a device", {"--check", "--scp", kDevice, "--cty", "cty.dat", "log.adi"},
                 kExitFailed, "it is a device, not a file"},
        FailCase{"template is a device", {"--report", "--template", kDevice, "--cty", "cty.dat", "log.adi"},
                 kExitFailed, "it is a device, not a file"},
        FailCase{"an empty value", {"--cty", "", "log.adi"}, kExitUsage, "--cty: an empty value"},
        FailCase{"an empty date", {"--start", "", "log.adi"}, kExitUsage, "--start: an empty value"},
        // The chart is written before the score is printed: a chart that cannot be written leaves no score.
        FailCase{"chart in a folder's place", {"--chart", "folder", "--cty", "cty.dat", "log.adi"}, kExitFailed,
                 "cannot write the chart folder"}),
    testing::ByWhat());

}  // namespace
}  // namespace norvel::host
