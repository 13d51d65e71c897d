// What reaches the plug-in of the texts loggers write, through the whole run: serials written
// as numbers, PSK that names no submode, and texts the report the plug-in writes could not
// hold, which would make the host refuse its own report.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/support/HostRunner.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileBytes.h"

namespace norvel::host {
namespace {

using testing::holds;

// ADIF states the length in bytes and a reader takes exactly that many, so it is computed from the
// value: CALL with DL1ABC becomes <CALL:6>DL1ABC, and an escape character counts as one byte like
// a letter.
std::string field(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// A QSO of DL7NRV's on 40 m PSK31 at 12:00 and the minutes given; more holds its exchange.
std::string qso(const std::string& call, int minute, const std::string& more, const std::string& mode = "<MODE:3>PSK<SUBMODE:5>PSK31") {
  // TIME_ON needs four digits, so a minute below 10 gets its zero here: 0 gives 1200. Minutes must
  // stay within 0 to 59. The literal fields carry their lengths by hand, so a changed value needs
  // a changed length.
  return field("CALL", call) + "<QSO_DATE:8>20240217" + field("TIME_ON", "12" + std::string(minute < 10 ? "0" : "") +
                                                                           std::to_string(minute)) +
         "<BAND:3>40m<FREQ:5>7.040" + mode + more + "<STATION_CALLSIGN:6>DL7NRV<EOR>\n";
}

// The end of the header and its newline are 6 bytes, which is why the first record of these logs
// is expected at byte 6.
std::string adif(const std::string& records) { return "<EOH>\n" + records; }

// Byte offset of the first match, in the digits the host prints. The part must not occur earlier
// in the log, or the expectation points at the wrong record.
std::string at(const std::string& log, const std::string& part) { return std::to_string(log.find(part)); }

const std::string kCabrilloHeader =
    "START-OF-LOG: 3.0\r\nCALLSIGN: DL7NRV\r\nCONTEST: NORVEL WW DX CONTEST\r\nCATEGORY-OPERATOR: SINGLE-OP\r\n"
    "CATEGORY-BAND: ALL\r\nCATEGORY-MODE: DIGI\r\nCATEGORY-POWER: LOW\r\nCLAIMED-SCORE: 2\r\n";
// Strings at namespace scope are initialised in the order they stand, so this one and the header
// have to precede the logs built from them.
const std::string kPlainPsk = "<MODE:3>PSK";

// The cases fill this by position and may stop early, the rest taking its defaults; a case that
// sets a late member, such as the exit code, writes {} for the ones between.
struct RunCase {
  const char* what;
  std::string log;                                   // written as log.adi (or log.cbr, by content)
  std::vector<std::string> args;                     // before the log
  std::vector<std::string> said = {}, unsaid = {};  // parts of what it prints, and what it must not print
  std::vector<std::pair<std::string, std::string>> files = {};  // written beside the log first
  std::vector<std::string> inReport = {}, notInReport = {};      // of DL7NRV.cbr, with --report
  int exitCode = kExitOk;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.what; }

class PlayedQso : public ::testing::TestWithParam<RunCase> {
 protected:
  // The cases share these names in the working directory. A report left by the case before could
  // satisfy inReport for a run that wrote none, and a state directory left behind could carry one
  // case's settings into the next.
  void SetUp() override {
    std::filesystem::remove_all("state");
    std::filesystem::remove("DL7NRV.cbr");
  }
};

TEST_P(PlayedQso, ReachesThePluginAsItTakesIt) {
  const RunCase& c = GetParam();
  // The Cabrillo log goes under the name log.adi as well, so its case passes only if the host
  // tells the format by content.
  testing::writeBytes("log.adi", c.log);
  for (const auto& [name, bytes] : c.files) testing::writeBytes(name, bytes);
  std::vector<std::string> args = {"--cty", testing::fixtureCountries(), "--no-scp"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  args.push_back("log.adi");
  const HostOutput result = testing::runInState(args);
  ASSERT_EQ(result.exitCode, c.exitCode) << result.err << result.out;
  for (const std::string& part : c.said) EXPECT_TRUE(holds(result.out + result.err, part)) << part << "\n" << result.out << result.err;
  for (const std::string& part : c.unsaid) EXPECT_FALSE(holds(result.out + result.err, part)) << part << "\n" << result.out;
  // Read for every case, but only those that pass --report list parts to look for in it.
  const std::string report = testing::fileBytes("DL7NRV.cbr");
  for (const std::string& part : c.inReport) EXPECT_TRUE(holds(report, part)) << part << "\n" << report;
  for (const std::string& part : c.notInReport) EXPECT_FALSE(holds(report, part)) << part << "\n" << report;
}

// Four numbers are short of three digits: 1, 2 and 7 take two zeros, 42 takes one, which makes the
// 4 serials the check reports.
const std::string kIntegerSerials = adif(qso("DL1ABC", 0, "<STX:1>1<SRX:1>7") + qso("EA3XY", 1, "<STX:1>2<SRX:2>42"));
const std::string kCabrilloSerials =
    kCabrilloHeader + "QSO:  7040 PS 2024-02-17 1200 DL7NRV        599 1      DL1ABC        599 4\r\nEND-OF-LOG:\r\n";
const std::string kPlainPskLog = adif(qso("DL1ABC", 0, "<SRX_STRING:3>001", kPlainPsk) +
                                      qso("EA3XY", 1, "<SRX_STRING:3>002", kPlainPsk));
// Only record 1 can be written: 2 has an escape character in its call, 3 a blank, 4 an escape
// character in its exchange. Hence 3 skipped and a total of 1.
const std::string kUnwritable = adif(qso("DL1ABC", 0, "<SRX_STRING:3>001") + qso("DL2\x1b[2J", 1, "<SRX_STRING:3>002") +
                                     qso("OK1 AB", 2, "<SRX_STRING:3>003") + qso("EA3XY", 3, "<SRX_STRING:4>\x1b[2J"));

// In the report PSK31 is PS, PSK63 is PM and PSK125 is PO. The option fills in only what a record
// leaves open: of the mixed log the first QSO stays PS and the second becomes PO. The last case
// brings its control character in through the template file, so its one QSO is written as usual
// and the header alone draws the problem.
INSTANTIATE_TEST_SUITE_P(
    Logs, PlayedQso,
    ::testing::Values(
        // ADIF's STX and SRX are numbers, which loggers write without leading zeros.
        RunCase{"serials written as numbers", kIntegerSerials, {"--check=all"},
                {"problems: none\n", "information: 2 new multipliers, 4 serials given their leading zeros\n",
                 "record 2 (byte " + at(kIntegerSerials, "<CALL:5>EA3XY") + ", 12:01): SRX 42 handed on as 042"},
                {"rejected"}},
        RunCase{"serials written as numbers, in the report", kIntegerSerials, {"--report"}, {}, {}, {},
                {"001    DL1ABC            007\r\n", "002    EA3XY             042\r\n"}},
        RunCase{"a report typed as the exchange stays refused", adif(qso("DL1ABC", 0, "<SRX_STRING:2>59")), {"--check"},
                {"1 exchange rejected (problem):\n  record 1 (byte 6, 12:00): DL1ABC on 40: exchange \"59\" rejected"}, {}},
        RunCase{"a Cabrillo log's serial column", kCabrilloSerials, {"--check=all"},
                {"problems: none\n", "line 9 (byte " + at(kCabrilloSerials, "QSO:") +
                                         ", 12:00): the received exchange 4 handed on as 004"},
                {"rejected"}},
        // MODE PSK alone is PSK: scored, and the report marks the mode it has no code for.
        RunCase{"PSK without a submode", kPlainPskLog, {"--check", "--report"},
                {"2 PSK QSOs without a submode (hint):\n  record 1 (byte 6, 12:00): MODE PSK without a SUBMODE: scored as "
                 "PSK, but the report has no code for its mode and marks it ??; --submode names the log's PSK\n",
                 "2 QSOs, 2 scored\n", "Total\t 2\t"},
                {"not scored"}, {}, {"QSO:  7040 ?? 2024-02-17 1200 DL7NRV"}},
        RunCase{"--submode names it", kPlainPskLog, {"--check", "--report", "--submode", "psk63"}, {"Total\t 2\t"},
                {"without a submode", "??"}, {}, {"QSO:  7040 PM 2024-02-17 1200 DL7NRV", "QSO:  7040 PM 2024-02-17 1201"}},
        RunCase{"--submode leaves a named submode alone", adif(qso("DL1ABC", 0, "<SRX_STRING:3>001") +
                                                               qso("EA3XY", 1, "<SRX_STRING:3>002", kPlainPsk)),
                {"--report", "--submode", "PSK125"}, {"Total\t 2\t"}, {}, {},
                {"QSO:  7040 PS 2024-02-17 1200", "QSO:  7040 PO 2024-02-17 1201"}},
        RunCase{"--submode that is no PSK of the report", kPlainPskLog, {"--submode", "QPSK31"},
                {"--submode: \"QPSK31\" is not PSK31, PSK63 or PSK125"}, {}, {}, {}, {}, kExitUsage},
        // The report the plug-in writes is one the host's own reader takes.
        RunCase{"calls and exchanges the report cannot hold", kUnwritable, {"--report", "--check"},
                {"3 records skipped (problem):\n  record 2 (byte " + at(kUnwritable, field("CALL", "DL2\x1b[2J")) +
                     "): CALL \"DL2\\x1b[2J\" holds a control character, which the report's QSO line cannot: skipped\n"
                     "  record 3 (byte " + at(kUnwritable, "<CALL:6>OK1") + "): CALL \"OK1 AB\" holds a blank",
                 "SRX_STRING \"\\x1b[2J\" holds a control character", "Total\t 1\t"},
                {"not text", "report a robot would refuse"}, {}, {"DL1ABC"}, {"\x1b", "OK1"}},
        RunCase{"a report a robot would refuse is named", adif(qso("DL1ABC", 0, "<SRX_STRING:3>001")),
                {"--report", "--check", "--template", "header.txt"},
                {"1 report a robot would refuse (problem):\n  DL7NRV.cbr byte 0: a robot would refuse it, at line ",
                 "byte 0x1B is not text"},
                {"log.adi"}, {{"header.txt", "SOAPBOX: \x1b[2J\r\n"}}, {"QSO:  7040 PS"}}),
    testing::ByWhat());

}  // namespace
}  // namespace norvel::host
