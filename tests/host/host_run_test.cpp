// norvel-host from command line to output, in process: the options that steer the run,
// and the failures, which must exit non-zero with nothing on standard output.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/HostRun.h"
#include "support/CaseName.h"
#include "support/PluginPath.h"

namespace norvel::host {
namespace {

// The temporary stream closes at the end of the statement, so the bytes are written out before a
// run reads the file. Binary mode keeps "\n" one byte on Windows too, which the byte offsets
// expected below rely on.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Two QSOs of DL7NRV's log: a German one (1 point at home) and a Spanish one on 40.
constexpr const char* kLog =
    "<EOH>"
    "<CALL:6>DL1ABC<QSO_DATE:8>20240217<TIME_ON:4>1200<BAND:3>40m<SRX_STRING:3>001<DXCC:3>230<CONT:2>EU"
    "<STATION_CALLSIGN:6>DL7NRV<MY_DXCC:3>230<EOR>\n"
    "<CALL:5>EA3XY<QSO_DATE:8>20240217<TIME_ON:4>1300<BAND:3>40m<SRX_STRING:3>599<DXCC:3>281<CONT:2>EU<EOR>\n";

constexpr const char* kCountries =
    "Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n DL;\n"
    "Spain: 14: 37: EU: 40.3: 3.4: -1.0: EA:\n EA;\n";

// The files have relative names, so they land in the current directory, where the arguments of the
// cases look for them.
class HostRun : public ::testing::Test {
 protected:
  // Runs before each case, so each starts from a freshly written log and country file.
  void SetUp() override {
    writeFile("log.adi", kLog);
    writeFile("cty.dat", kCountries);
  }
  // Puts the test plug-in in front of the case's own arguments. A case can still name another: the
  // one with "no-such-plugin" expects its later --plugin to take effect.
  static HostOutput run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--plugin", testing::pluginPath()});
    return runHost(args);
  }
};

struct SteerCase {
  const char* what;
  std::vector<std::string> args;
  std::string expected;  // a part of standard output
};

// WithParamInterface instead of TestWithParam, because HostRun already derives from Test and a
// second Test base would make the fixture ambiguous.
class HostRunSteering : public HostRun, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(HostRunSteering, OptionsReachThePlugin) {
  const HostOutput result = run(GetParam().args);
  // Stops on a failed run and shows its standard error, which says more than a missing piece of
  // output would.
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_NE(result.out.find(GetParam().expected), std::string::npos) << result.out;
}

// The band line reads QSOs, points, multipliers: at home in Germany the two QSOs give 1 + 2 = 3
// points. With --country K neither is at home, so they give 2 + 2 = 4. The rejected exchange "599"
// still leaves its QSO counted, with 2 multipliers in the report. The json row also covers the
// --cty=value spelling.
INSTANTIATE_TEST_SUITE_P(
    Options, HostRunSteering,
    ::testing::Values(
        SteerCase{"own station from the log", {"--cty", "cty.dat", "log.adi"}, "Contestant: DL7NRV\r\n"},
        SteerCase{"year of the first QSO", {"--cty", "cty.dat", "log.adi"}, "CONTEST  2024 \r\n"},
        SteerCase{"start overrides the year", {"--start", "2023-12-31 23:00", "--cty", "cty.dat", "log.adi"},
                  "CONTEST  2023 \r\n"},
        SteerCase{"country file: 1 point at home, 2 in Europe", {"--cty", "cty.dat", "log.adi"}, "40\t 2\t 3\t 2\r\n"},
        SteerCase{"entity numbers without country file", {"--no-cty", "--continent", "EU", "log.adi"},
                  "40\t 2\t 3\t 2\r\n"},
        SteerCase{"own country from the option", {"--country", "K", "--cty", "cty.dat", "log.adi"}, "40\t 2\t 4\t 2\r\n"},
        SteerCase{"own continent from the option", {"--continent", "NA", "--cty", "cty.dat", "log.adi"},
                  "40\t 2\t 5\t 2\r\n"},
        SteerCase{"own call from the option", {"--call", "EA3NRV", "--cty", "cty.dat", "log.adi"},
                  "Contestant: EA3NRV\r\n"},
        SteerCase{"check report", {"--check", "--cty", "cty.dat", "log.adi"},
                  "record 2: EA3XY on 40: exchange \"599\" rejected\n"
                  "2 QSOs: 0 duplicates, 2 new multipliers, 1 rejected exchanges, 0 without a country\n\n"},
        SteerCase{"json", {"--json", "--cty=cty.dat", "log.adi"}, "\"total\": {\"qsos\": 2, \"points\": 3, \"multipliers\": 2},\n  \"score\": 5,"}),
    testing::ByWhat());

struct FailCase {
  const char* what;
  std::vector<std::string> args;
  // kExitUsage is for mistakes in the command line itself, kExitFailed for a run whose files,
  // plug-in or station data let it down.
  int exitCode;
  std::string message;  // a part of standard error
};

class HostRunFailure : public HostRun, public ::testing::WithParamInterface<FailCase> {};

// Each case writes all the broken inputs, whichever one it names, so the cases do not depend on
// each other's order.
TEST_P(HostRunFailure, SaysWhyAndPrintsNoScore) {
  // The second record's SRX_STRING tag starts at byte 208, counted from 0, and is 14 bytes long,
  // so its value starts at 222. Cutting at 223 leaves one byte of the three announced. A change to
  // kLog moves these numbers and those in the expected message.
  writeFile("cut.adi", std::string(kLog).substr(0, 223));
  // kLog is 252 bytes long, so the record without a CALL is the third and starts at byte 252.
  writeFile("nocall.adi", std::string(kLog) + "<QSO_DATE:8>20240217<TIME_ON:4>1400<BAND:3>20m<EOR>");
  // Five fields where an entity line needs eight.
  writeFile("bad-cty.dat", "Germany: 14: 28: EU: 51.0\n");
  // Does not fail when an earlier case has already made the folder.
  std::filesystem::create_directories("folder");
  // The fixed seed and the standard's exact definition of this generator give the same bytes on
  // every platform, so the binary case is repeatable.
  std::minstd_rand bytes(3);
  std::string binary(4096, '\0');
  for (char& c : binary) c = static_cast<char>(bytes() & 0xff);
  writeFile("binary.adi", binary);
  const HostOutput result = run(GetParam().args);
  // EXPECT for all three, so one run shows a wrong exit code, stray output and a wrong message
  // together.
  EXPECT_EQ(result.exitCode, GetParam().exitCode);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
}

// The usage rows need no readable log: a.adi and b.adi are never written, and the run must still
// end with kExitUsage.
INSTANTIATE_TEST_SUITE_P(
    Failures, HostRunFailure,
    ::testing::Values(
        FailCase{"no log", {}, kExitUsage, "norvel-host: no log given\nusage:"},
        FailCase{"two logs", {"a.adi", "b.adi"}, kExitUsage, "more than one log given"},
        FailCase{"unknown option", {"--score", "log.adi"}, kExitUsage, "unknown option --score"},
        FailCase{"option without value", {"log.adi", "--cty"}, kExitUsage, "--cty needs a value"},
        FailCase{"flag with value", {"--json=yes", "log.adi"}, kExitUsage, "--json takes no value"},
        FailCase{"both country sources", {"--no-cty", "--cty", "cty.dat", "log.adi"}, kExitUsage, "exclude each other"},
        FailCase{"bad start", {"--start", "2024-02-30", "log.adi"}, kExitUsage, "--start: \"2024-02-30\" is not a date"},
        FailCase{"missing log", {"--cty", "cty.dat", "none.adi"}, kExitFailed, "cannot open none.adi"},
        // A folder fails under another wording on Windows; it must fail all the same.
        FailCase{"log is a folder", {"--cty", "cty.dat", "folder"}, kExitFailed, "folder"},
        FailCase{"log is binary", {"--cty", "cty.dat", "binary.adi"}, kExitFailed, "binary.adi: byte "},
        FailCase{"cut log", {"--cty", "cty.dat", "cut.adi"}, kExitFailed, "cut.adi: byte 208, line 2: field SRX_STRING announces 3 bytes but only 1 follow"},
        FailCase{"record without call", {"--cty", "cty.dat", "nocall.adi"}, kExitFailed,
                 "nocall.adi: record 3 (byte 252): no CALL field"},
        FailCase{"bad country file", {"--cty", "bad-cty.dat", "log.adi"}, kExitFailed, "bad-cty.dat: line 1:"},
        FailCase{"country file is a folder", {"--cty", "folder", "log.adi"}, kExitFailed, "folder"},
        FailCase{"own call not in the country file", {"--call", "ZZ1ZZ", "--cty", "cty.dat", "log.adi"}, kExitFailed,
                 "own callsign ZZ1ZZ has no country in the country file"},
        FailCase{"own continent unknown without country file", {"--no-cty", "log.adi"}, kExitFailed,
                 "without a country file"},
        FailCase{"missing plug-in", {"--cty", "cty.dat", "--plugin", "no-such-plugin", "log.adi"}, kExitFailed,
                 "no-such-plugin"}),
    testing::ByWhat());

}  // namespace
}  // namespace norvel::host
