// Cabrillo logs through the whole run as operators' programs write them (line ends of any
// system, UTF-16, 8-bit text, a lost first line), what a robot would object to in their
// headers, and logs refused as a whole: said with what was found, also to a script.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/host/support/HostRunner.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileBytes.h"

namespace norvel::host {
namespace {

using testing::holds;

const std::string kHeader =
    "START-OF-LOG: 3.0\r\nCALLSIGN: DL7NRV\r\nCONTEST: NORVEL WW DX CONTEST\r\nCATEGORY-OPERATOR: SINGLE-OP\r\n"
    "CATEGORY-BAND: ALL\r\nCATEGORY-MODE: DIGI\r\nCATEGORY-POWER: LOW\r\nCLAIMED-SCORE: 5\r\n";
// The sent numbers 001 and 002 and the times 1200 and 1300 differ between the lines, which lets a
// case edit one line alone by naming a text that only that line has.
const std::string kQsos =
    "QSO:  7040 PS 2024-02-17 1200 DL7NRV        599 001    DL1ABC        599 123\r\n"
    "QSO:  7041 PS 2024-02-17 1300 DL7NRV        599 002    EA3XY         599 124\r\n";
const std::string kLog = kHeader + kQsos + "END-OF-LOG:\r\n";

// Changes the first occurrence only. A text that is not found fails the expectation and comes back
// unchanged, so a case whose edit no longer fits the log is noticed rather than run on the plain
// log.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Offset of the first occurrence as decimal text, to be put behind "byte " in an expected message:
// 19 for CALLSIGN: and 37 for CONTEST: in kLog. The header cases take it from the unedited log,
// which holds because their edits start at or after that offset.
std::string at(const std::string& log, const std::string& part) { return std::to_string(log.find(part)); }

// Writes the same log.cbr each time, so two runs in one test differ by content and not by file
// name. Passing {} for args drops --check. The options are appended first and the file name last.
host::HostOutput checked(const std::string& log, std::vector<std::string> args = {"--check"}) {
  testing::writeBytes("log.cbr", log);
  args.insert(args.end(), {"--no-scp", "--cty", testing::fixtureCountries(), "log.cbr"});
  return testing::runInState(args);
}

struct HeaderCase {
  const char* what;
  std::string from, to;  // one edit of kLog
  // When given, it is looked for in standard output, with line, byte offset and wording together.
  std::string said;      // a part of the check; empty: nothing but what the plain log brings
  // For a case with a finding this is usually the line that reports no problems, which must then
  // be gone. For an accepted spelling it is wording from the finding that must not appear.
  std::string unsaid;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of its raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.what; }

// The leading :: is needed for GoogleTest's names, because plain testing means the project's own
// helpers here.
class CabrilloHeaderCheck : public ::testing::TestWithParam<HeaderCase> {};

// Each a problem for the check, none a refusal: the log scores.
TEST_P(CabrilloHeaderCheck, IsAFindingWhereTheLogHasIt) {
  const HeaderCase& c = GetParam();
  const std::string log = replaced(kLog, c.from, c.to);
  const HostOutput result = checked(log);
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  // The total still shows 2, as many as kLog has QSO lines.
  EXPECT_TRUE(holds(result.out, "Total\t 2\t")) << result.out;
  if (!c.said.empty()) {
    EXPECT_TRUE(holds(result.out, c.said)) << c.said << "\n" << result.out;
  }
  EXPECT_FALSE(holds(result.out, c.unsaid)) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Tags, CabrilloHeaderCheck,
    ::testing::Values(
        HeaderCase{"CONTEST of another contest", "CONTEST: NORVEL WW DX CONTEST", "CONTEST: CQ-WW-DX",
                   "1 log of another contest (problem):\n  byte " + at(kLog, "CONTEST:") +
                       ": line 3: CONTEST: CQ-WW-DX is not this contest, NORVEL WW DX CONTEST",
                   "\nproblems: none"},
        HeaderCase{"CONTEST in another case, blanks as they come", "CONTEST: NORVEL WW DX CONTEST",
                   "contest:  Norvel WW\tdx   contest ", "", "another contest"},
        HeaderCase{"CALLSIGN not the QSO lines' own call", "CALLSIGN: DL7NRV", "CALLSIGN: DL7NRW",
                   "1 CALLSIGN not the QSO lines' own call (problem):\n  byte " + at(kLog, "CALLSIGN:") +
                       ": line 2: CALLSIGN: DL7NRW is not the call the QSO lines were sent from, DL7NRV (line 9, and 1 "
                       "more lines)\n",
                   "\nproblems: none"},
        HeaderCase{"CALLSIGN in another case", "CALLSIGN: DL7NRV", "CALLSIGN: dl7nrv", "", "own call"},
        HeaderCase{"one QSO line sent from another call", "DL7NRV        599 002", "DL7NRW        599 002",
                   "byte " + at(kLog, "CALLSIGN:") + ": line 2: CALLSIGN: DL7NRV is not the call the QSO lines were "
                   "sent from, DL7NRW (line 10)\n",
                   "\nproblems: none"},
        HeaderCase{"a missing tag is said at the header", "CLAIMED-SCORE: 5\r\n", "",
                   "1 header tag missing or empty (problem):\n  line 1 (byte 0): no CLAIMED-SCORE: tag\n", "byte 3"}),
    testing::ByWhat());

// The report the plug-in wrote for the bundled sample, saved as other programs save it.
struct SavedCase {
  const char* what;
  // A plain function pointer, so the lambdas below capture nothing and receive the report only
  // when the test runs.
  std::string (*saved)(const std::string& crlf);
};

void PrintTo(const SavedCase& c, std::ostream* os) { *os << c.what; }

// Ends lines with each, or, if other is given, odd lines with each and even ones with other:
// "a\r\nb\r\n" with "\r" and "\n" becomes "a\rb\n". Relies on every line, the last included,
// ending in CRLF.
std::string lineEnds(const std::string& crlf, const char* each, const char* other = nullptr) {
  std::string out;
  std::size_t line = 0;
  for (std::size_t pos = 0; pos < crlf.size();) {
    const std::size_t end = crlf.find("\r\n", pos);
    out += crlf.substr(pos, end - pos) + (other && ++line % 2 == 0 ? other : each);
    pos = end + 2;
  }
  return out;
}

std::string utf16(const std::string& ascii, bool big) {
  std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
  // Right for ASCII only, where the high byte of a unit is zero: Q becomes 51 00, or 00 51
  // big-endian. The braces build a two-character string that keeps the zero byte.
  for (const char c : ascii) out += big ? std::string{'\0', c} : std::string{c, '\0'};
  return out;
}

class SavedReport : public ::testing::TestWithParam<SavedCase> {};

TEST_P(SavedReport, ScoresAsTheReportAsWritten) {
  const std::string report = norvel::testing::fileBytes(norvel::testing::besideExecutable("host-cabrillo-sample.UA3XYZ.cbr"));
  // Stops here if the sample could not be read, as two runs on an empty report might agree with
  // each other.
  ASSERT_TRUE(holds(report, "\r\nQSO: ")) << "the report is missing";
  const HostOutput expected = checked(report, {});
  ASSERT_EQ(expected.exitCode, kExitOk) << expected.err;
  const HostOutput result = checked(GetParam().saved(report), {});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  // Compared in full rather than by parts, so the way the file was saved may not show anywhere in
  // the output.
  EXPECT_EQ(result.out, expected.out);
  EXPECT_EQ(result.err, expected.err);
}

// The 8-bit case splits its literal before the e, which would otherwise be read as another digit
// of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Programs, SavedReport,
    ::testing::Values(
        SavedCase{"line feeds", [](const std::string& r) { return lineEnds(r, "\n"); }},
        SavedCase{"carriage returns alone", [](const std::string& r) { return lineEnds(r, "\r"); }},
        SavedCase{"carriage returns and line feeds mixed", [](const std::string& r) { return lineEnds(r, "\r", "\n"); }},
        SavedCase{"UTF-16 behind its mark", [](const std::string& r) { return utf16(r, false); }},
        SavedCase{"UTF-16 big-endian behind its mark", [](const std::string& r) { return utf16(r, true); }},
        SavedCase{"8-bit text", [](const std::string& r) { return replaced(r, "SOAPBOX: 73!", "SOAPBOX: Gr\xFC\xDF" "e"); }},
        SavedCase{"UTF-8 behind its mark", [](const std::string& r) { return "\xEF\xBB\xBF" + r; }},
        SavedCase{"without its START-OF-LOG line", [](const std::string& r) { return r.substr(r.find("\r\n") + 2); }}),
    testing::ByWhat());

// Refused as a whole: what was found is said, to a script too.
struct RefusedCase {
  const char* what;
  // An empty log means that no file is written, which is how the case of the absent file is made.
  std::string file, log;
  std::vector<std::string> args;
  std::string said;  // a part of standard error
  std::string reason;  // the start of the JSON's reason
  std::vector<std::string> kinds;  // the JSON's findings, kind by kind
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class RefusedLog : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLog, SaysWhyAndWhatWasFound) {
  const RefusedCase& c = GetParam();
  if (!c.log.empty()) testing::writeBytes(c.file, c.log);
  // Keeps anything an earlier test left in this directory out of the run; removing a directory
  // that does not exist is no error.
  std::filesystem::remove_all("state");
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--no-scp", "--cty", testing::fixtureCountries(), c.file});
  const HostOutput plain = testing::runInState(args);
  EXPECT_EQ(plain.exitCode, kExitFailed);
  EXPECT_EQ(plain.out, "");
  EXPECT_TRUE(holds(plain.err, c.said)) << c.said << "\n" << plain.err;

  args.insert(args.begin(), "--json");
  const HostOutput json = testing::runInState(args);
  EXPECT_EQ(json.exitCode, kExitFailed);
  // With --json the document goes to standard output, while standard error must stay the same text
  // as without it.
  EXPECT_EQ(json.err, plain.err);
  const auto document = nlohmann::json::parse(json.out);
  // Only the start is compared, as the reason may go on with details.
  EXPECT_EQ(document.at("reason").get<std::string>().substr(0, c.reason.size()), c.reason) << json.out;
  std::vector<std::string> kinds;
  for (const auto& f : document.at("findings")) kinds.push_back(f.at("kind").get<std::string>());
  // Order and number count too. For the absent file the findings must be there but empty, since
  // at() throws on a missing key.
  EXPECT_EQ(kinds, c.kinds) << json.out;
}

// The call's length is computed because an ADIF field states how many characters follow; the other
// lengths are fixed, so time must have four digits.
std::string ft8(const std::string& call, const std::string& time) {
  return "<CALL:" + std::to_string(call.size()) + ">" + call + "<QSO_DATE:8>20240217<TIME_ON:4>" + time +
         "<BAND:3>40m<FREQ:5>7.074<MODE:3>FT8<SRX_STRING:3>001<STATION_CALLSIGN:6>DL7NRV<EOR>\n";
}

// The first line gets its date in another order, the second loses it, so that 1300 stands where
// the date belongs.
const std::string kUnreadable = replaced(replaced(kLog, "2024-02-17 1200", "17-02-2024 1200"), "2024-02-17 1300", "1300");
// The header takes 6 bytes, hence record 1 at byte 6. The second record has the earliest time, so
// a list sorted by time would start with EA3XY and fail.
const std::string kNoneCounts = "<EOH>\n" + ft8("DL1ABC", "1300") + ft8("EA3XY", "1200") + ft8("IK2ABC", "1400");

INSTANTIATE_TEST_SUITE_P(
    Logs, RefusedLog,
    ::testing::Values(
        RefusedCase{"every QSO line unreadable", "log.cbr", kUnreadable, {},
                    "no QSO line of the log can be read:\n  line 9 (byte " + at(kUnreadable, "QSO:") +
                        "): date \"17-02-2024\" is not YYYY-MM-DD: skipped\n  line 10 (byte ",
                    "no QSO line of the log can be read:\n  line 9 ", {"bad-line", "bad-line"}},
        // In the order of the file, not of the QSOs' times.
        RefusedCase{"none of its QSOs counts", "ft8.adi", kNoneCounts, {},
                    "  record 1 (byte 6): DL1ABC on 40: not scored: mode FT8 is not PSK\n  record 2 (byte " +
                        at(kNoneCounts, "<CALL:5>EA3XY") + "): EA3XY on 40: not scored: mode FT8 is not PSK\n  record 3",
                    "none of the log's 3 QSOs counts for the contest", {"not-scored", "not-scored", "not-scored"}},
        RefusedCase{"a log that is not there", "none.adi", "", {}, "cannot open none.adi", "cannot open none.adi", {}}),
    testing::ByWhat());

}  // namespace
}  // namespace norvel::host
