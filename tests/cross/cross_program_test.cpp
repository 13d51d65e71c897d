// The cross-check through the built program, norvel-host --cross-check: a simulated contest
// whose every injected error gets its verdict in qsos.json, with the same bytes from one
// worker and from one per core; the hand-worked contest as expected.txt has it, one entrant's
// report against its golden file; and bad input, each case said in a line while the rest of
// the contest is checked and no file is left half written.
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CrossFixtures.h"
#include "tests/support/CaseName.h"
#include "tests/support/GoldenFile.h"

namespace norvel::cross {
namespace {

namespace fs = std::filesystem;

// Drives the built norvel-host as a separate process and judges it by its exit code, its captured
// output and the files it leaves. norvelHost makes one run; folderFiles and qsoRows turn an output
// folder into maps, which the tests compare with a second run, the simulator's truth or the
// hand-worked expectations. BadInput starts from the hand-worked logs, lets a table row spoil the
// folders, and then checks the run. The folders are made under the working directory.
struct ProgramRun {
  int exitCode = -1;
  std::string out, err;
};

// Wraps an argument in single quotes for the shell, where only the quote itself then needs care. A
// quote inside closes the string, adds an escaped quote and opens it again, so it's becomes
// 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the program to its end and then reads back what it wrote to TAG.out and TAG.err. A later
// run with the same tag overwrites both files.
ProgramRun norvelHost(const std::vector<std::string>& args, const std::string& tag) {
  std::string command = quoted(testing::besideExecutable("norvel-host"));
  for (const std::string& a : args) command += " " + quoted(a);
  // Input from /dev/null ends at once, so a program that tried to read it would not wait for the
  // terminal.
  command += " </dev/null >" + quoted(tag + ".out") + " 2>" + quoted(tag + ".err");
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not an exit code. When the shell did not exit normally
  // there is no code to take out, and -1 matches none of the codes the tests expect.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::fileBytes(tag + ".out"), testing::fileBytes(tag + ".err")};
}

// Keyed by the bare file name, so that two output folders with different paths can be compared
// entry by entry.
std::map<std::string, std::string> folderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = testing::fileBytes(entry.path());
  return files;
}

// Each QSO's row of qsos.json by log and line, as an object of its columns.
std::map<std::pair<std::string, std::uint32_t>, nlohmann::json> qsoRows(const fs::path& file) {
  const nlohmann::json all = nlohmann::json::parse(testing::fileBytes(file));
  std::map<std::pair<std::string, std::uint32_t>, nlohmann::json> rows;
  for (const auto& values : all["rows"]) {
    nlohmann::json row;
    // A row is a plain array whose value i belongs to column i. Taking the value with at throws
    // when a row is shorter than the list of columns, so a cut row cannot pass unnoticed.
    for (std::size_t i = 0; i < all["columns"].size(); ++i) row[all["columns"][i].get<std::string>()] = values.at(i);
    // Two rows for the same log and line fall on one key, so a repeated row shows up as a missing
    // one when a test compares the number of rows.
    rows[{row["log"].get<std::string>(), row["line"].get<std::uint32_t>()}] = row;
  }
  return rows;
}

// Drops the cross-hand- prefix, so that each file is named by its call, as the expected messages
// name it. Overwriting lets the tests run again in the same working directory and restores a log
// that a case changed the time before.
void copyHandLogs(const fs::path& folder) {
  fs::create_directories(folder);
  for (const char* call : kHandCalls)
    fs::copy_file(testing::besideExecutable(std::string("cross-hand-") + call + ".log"), folder / (std::string(call) + ".log"),
                  fs::copy_options::overwrite_existing);
}

// Simulates one contest of 250 stations with 40 QSOs each from a fixed seed, and checks it twice
// with only the workers and the output folder different. The two sets of files are compared first;
// after that one of them is enough to hold against the truth file.
TEST(CrossCheckProgram, ASimulatedContestGetsItsVerdictsAndTheSameFilesFromOneWorkerAndFromAll) {
  const sim::SimOptions o = simOptions(11, true, 250, 40);
  const sim::SimSummary summary = sim::simulate(o, "program-sim");
  ASSERT_EQ(summary.error, "");
  // The simulated contest runs 48 hours.
  const std::vector<std::string> args = {"--cross-check", "program-sim", "--start", "2013-10-26", "--end", "2013-10-27 23:59:59"};
  std::vector<std::string> oneWorker = args, everyCore = args;
  oneWorker.insert(oneWorker.end(), {"--workers", "1", "--output-dir", "sim-one"});
  everyCore.insert(everyCore.end(), {"--output-dir", "sim-all"});
  const ProgramRun one = norvelHost(oneWorker, "sim-one"), all = norvelHost(everyCore, "sim-all");
  ASSERT_EQ(one.exitCode, 0) << one.err;
  ASSERT_EQ(all.exitCode, 0) << all.err;
  // But for the folder it names at its end.
  EXPECT_EQ(one.out.substr(0, one.out.find("Written to")), all.out.substr(0, all.out.find("Written to")));
  const auto oneFiles = folderFiles("sim-one"), allFiles = folderFiles("sim-all");
  EXPECT_EQ(oneFiles.size(), summary.logs + 4);
  // With equal sizes, and at throwing for a name the other folder lacks, the loop below also
  // proves that both folders hold the same names.
  ASSERT_EQ(oneFiles.size(), allFiles.size());
  for (const auto& [name, bytes] : oneFiles) EXPECT_EQ(testing::firstDifference(bytes, allFiles.at(name)), "") << name;

  const Truth truth = readTruth("program-sim/truth.txt");
  std::size_t rows = 0, wrong = 0;
  for (const auto& [where, row] : qsoRows("sim-all/qsos.json")) {
    ++rows;
    const auto named = truth.lines.find(where);
    // A QSO the truth file does not name counts as "none", which must come out confirmed. The loop
    // therefore also catches errors reported where none was injected.
    const std::string kind = named == truth.lines.end() ? "none" : named->second;
    const std::string verdict = row["verdict"];
    // Every mismatch is counted, but only the first ten are printed, so that one broken rule does
    // not bury the output under thousands of lines. A kind missing from kVerdictOf makes at throw.
    if (verdict != verdictName(kVerdictOf.at(kind)) && ++wrong <= 10)
      ADD_FAILURE() << where.first << " line " << where.second << ": injected " << kind << ", got " << verdict;
  }
  EXPECT_EQ(rows, summary.qsoLines);
  EXPECT_EQ(wrong, 0u);
  // The truth file lies in the same folder as the logs, so the program meets it as input and has
  // to say that it left it out.
  EXPECT_NE(one.err.find("program-sim/truth.txt: left out"), std::string::npos) << one.err;
}

TEST(CrossCheckProgram, TheHandWorkedContestAsWorkedOutAndAnEntrantsReport) {
  copyHandLogs("hand");
  // With --all the logs are taken whatever contest their headers name.
  const ProgramRun run = norvelHost({"--cross-check", "--all", "hand", "--output-dir", "hand-out"}, "hand");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Expected e = expected();
  const auto rows = qsoRows("hand-out/qsos.json");
  // Checked before the loop: with equal sizes, finding each expected QSO also means that the
  // output holds no row beyond them.
  ASSERT_EQ(rows.size(), e.qsos.size());
  for (const auto& [where, q] : e.qsos) {
    const auto row = rows.find(where);
    ASSERT_NE(row, rows.end()) << where.first << " " << where.second;
    const nlohmann::json& r = row->second;
    const std::string at = where.first + " line " + std::to_string(where.second);
    EXPECT_EQ(r["verdict"], q.verdict) << at;
    // The output has a boolean where the expected file has a word: true is compared as kept, false
    // as removed.
    EXPECT_EQ(r["credit"].get<bool>() ? "kept" : "removed", q.credit) << at;
    // A QSO without a counterpart has null here, while its line in the expected file ends after
    // the credit and leaves matchedCall empty. Both become the empty string, and the matched line
    // is compared only when there is a call.
    EXPECT_EQ(r["matchedLog"].is_null() ? "" : r["matchedLog"].get<std::string>(), q.matchedCall) << at;
    if (!q.matchedCall.empty()) {
      EXPECT_EQ(r["matchedLine"], q.matchedLine) << at;
    }
  }
  for (const char* name : {"OH2BU.txt", "results.txt"})
    EXPECT_EQ(testing::goldenDifference("cross", name, testing::fileBytes(fs::path("hand-out") / name)), "") << name;
}

// A case of bad input: the folder as the case makes it beside the hand-worked logs.
struct BadInputCase {
  const char* what;
  // Runs after the hand-worked logs are copied and before the program starts, so it may edit, age
  // or add to the logs, or put something in the way of the output.
  std::function<void(const fs::path& logs, const fs::path& out)> make;
  // 0 in the rows where only a log is bad or unusual, 1 in those where some output cannot be
  // written. A log left out does not fail the run.
  int exitCode;
  const char* says;     // on standard error; empty for nothing in particular
  // The six hand-worked logs, and a seventh where the case adds one that can be read.
  std::size_t checked;  // logs checked
  std::function<void(const fs::path& out)> also = {};
  const char* written = "Written to ";  // how the summary ends
};

void writeBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string handLog(const char* call) { return testing::fileBytes(testing::besideExecutable(std::string("cross-hand-") + call + ".log")); }

std::string logOf(const std::string& call) {
  return "START-OF-LOG: 3.0\nCALLSIGN: " + call + "\nQSO:  3521 CW 2022-01-09 1045 " + call +
         " 599 021 KD LY2F 599 004 KN\nEND-OF-LOG:\n";
}

// Sets a time a full hour earlier, so that which log is later does not hang on the order of
// writing or on how finely the file system keeps times.
void olderThan(const fs::path& file, const fs::path& than) {
  fs::last_write_time(file, fs::last_write_time(than) - std::chrono::hours(1));
}

class BadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, IsSaidAndTheRestOfTheContestIsChecked) {
  const BadInputCase& row = GetParam();
  const fs::path folder = testing::caseName(row.what), logs = folder / "logs", out = folder / "out";
  copyHandLogs(logs);
  // Must follow the copy, because some cases change the copied logs or compare their times with a
  // new file's.
  row.make(logs, out);
  // The folder's path serves as the tag, so the captured output lands beside the folder and not
  // among the logs to be checked.
  const ProgramRun run = norvelHost({"--cross-check", "--all", logs.string(), "--output-dir", out.string()}, folder.string());
  EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
  EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("The cross-check of " + std::to_string(row.checked) + " logs"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(row.written), std::string::npos) << run.out;
  std::error_code error;
  // In one case the output path is a file, and then there is nothing to list.
  if (fs::is_directory(out, error)) {
    for (const auto& entry : fs::directory_iterator(out)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".part-"), std::string::npos) << "left behind: " << name;
      if (entry.is_regular_file() && entry.path().extension() == ".json") {
        // accept reports bad JSON as false instead of throwing, so a file cut short fails here
        // under its own name and the rest are still looked at.
        EXPECT_TRUE(nlohmann::json::accept(testing::fileBytes(entry.path()))) << name;
      }
    }
  }
  // Rows without a further check hold an empty function, and calling that would throw.
  if (row.also) row.also(out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadInputCase{"a line of a megabyte",
                     [](const fs::path& logs, const fs::path&) {
                       std::string log = handLog("YL7X");
                       // The line of 1,048,576 digits goes in just before the end, so the lines
                       // above keep their numbers. Without a space in it the digits are one word,
                       // as the report says, and the log itself still counts among the six.
                       log.insert(log.find("END-OF-LOG:"), "QSO: " + std::string(1 << 20, '7') + "\n");
                       writeBytes(logs / "YL7X.log", log);
                     },
                     0, "", 6,
                     [](const fs::path& out) {
                       EXPECT_NE(testing::fileBytes(out / "YL7X.txt").find("Lines not read as QSOs: 1\n  line 10: 1 words"),
                                 std::string::npos);
                     }},
        BadInputCase{"zero bytes",
                     [](const fs::path& logs, const fs::path&) {
                       std::string log = logOf("LY5G");
                       log[log.find("KD")] = '\0';
                       writeBytes(logs / "LY5G.log", log);
                     },
                     0, "LY5G.log: left out: not a log the check can read: line 3 (byte 33): byte 0x00 is not text", 6},
        BadInputCase{"UTF-16 with its mark is read",
                     [](const fs::path& logs, const fs::path&) {
                       std::string log = logOf("LY5G"), wide = "\xFF\xFE";
                       log.insert(log.find("END-OF-LOG:"), "QSO:  7010 CW 2022-01-09 1100 LY5G 599 022 KD UA9ZZZ 599 001 XX\n");
                       // FF FE marks little-endian UTF-16, where an ASCII character is its own
                       // byte followed by a zero byte. The zero is added as a char, since as a
                       // string literal it would end at once and add nothing.
                       for (const char c : log) wide += std::string(1, c) + '\0';
                       writeBytes(logs / "LY5G.log", wide);
                     },
                     0, "", 7,
                     [](const fs::path& out) {
                       // Its unique QSO's line, as the report quotes it, decoded.
                       EXPECT_NE(testing::fileBytes(out / "LY5G.txt").find("yours   QSO:  7010 CW 2022-01-09 1100 LY5G 599 022 KD"),
                                 std::string::npos);
                     }},
        BadInputCase{"UTF-16 without its mark",
                     [](const fs::path& logs, const fs::path&) {
                       std::string wide;
                       // The same byte pairs as in the case above but without FF FE in front; this
                       // log is refused, and six remain.
                       for (const char c : logOf("LY5G")) wide += std::string(1, c) + '\0';
                       writeBytes(logs / "LY5G.log", wide);
                     },
                     0, "LY5G.log: left out: a text of UTF-16 without its byte-order mark", 6},
        BadInputCase{"Latin-1 in the header is read",
                     [](const fs::path& logs, const fs::path&) {
                       std::string log = logOf("LY5G");
                       // The byte FC is a letter in Latin-1 but occurs nowhere in valid UTF-8, so
                       // a reader that insisted on UTF-8 would lose the whole log over its header.
                       log.insert(log.find("QSO:"), "NAME: J\xFCrgen M\xFCller\n");
                       writeBytes(logs / "LY5G.log", log);
                     },
                     0, "", 7, [](const fs::path& out) { EXPECT_TRUE(fs::exists(out / "LY5G.txt")); }},
        BadInputCase{"an ADIF log is checked too",
                     [](const fs::path& logs, const fs::path&) {
                       // The number in each tag is the length of its value, so a changed value
                       // needs a changed number. The frequency is in MHz here: 3.521 is the 3521
                       // kHz of the Cabrillo line.
                       writeBytes(logs / "LY5G.adi",
                                  "exported\n<EOH>\n<STATION_CALLSIGN:4>LY5G<CALL:4>LY2F<QSO_DATE:8>20220109<TIME_ON:4>1045"
                                  "<FREQ:5>3.521<MODE:2>CW<RST_SENT:3>599<STX_STRING:6>021 KD<RST_RCVD:3>599"
                                  "<SRX_STRING:6>004 KN<EOR>\n");
                     },
                     0, "", 7,
                     [](const fs::path& out) {
                       const auto rows = qsoRows(out / "qsos.json");
                       EXPECT_EQ(rows.at({"LY2F", 8})["verdict"], "confirmed");
                       // The record stands on the third line of the file, yet its row has the
                       // number 1: for this log the number counts records, not lines of text.
                       EXPECT_EQ(rows.at({"LY5G", 1})["matchedLog"], "LY2F");
                     }},
        BadInputCase{"a log claiming another entrant's call",
                     [](const fs::path& logs, const fs::path&) {
                       // The header and not the file name says whose log this is. Made an hour
                       // older than the real one, it loses to it.
                       writeBytes(logs / "fake.log", logOf("OH2BU"));
                       olderThan(logs / "fake.log", logs / "OH2BU.log");
                     },
                     0, "fake.log: left out: another log of OH2BU is taken", 6},
        BadInputCase{"two logs of one call, the later taken",
                     [](const fs::path& logs, const fs::path&) {
                       std::string log = handLog("OH2BU");
                       // Cuts everything from the 1040 QSO up to the one at 1100, so the second
                       // log differs from the first. erase wants a length, hence the end position
                       // less the start.
                       log.erase(log.find("QSO:  7010 CW 2022-01-09 1040"), log.find("QSO:  7010 CW 2022-01-09 1100") -
                                                                                  log.find("QSO:  7010 CW 2022-01-09 1040"));
                       writeBytes(logs / "OH2BU-again.log", log);
                       olderThan(logs / "OH2BU.log", logs / "OH2BU-again.log");
                     },
                     0, "OH2BU-again.log taken (modified later)", 6,
                     [](const fs::path& out) {
                       EXPECT_NE(testing::fileBytes(out / "OH2BU.txt").find("OH2BU-again.log"), std::string::npos);
                     }},
        BadInputCase{"10,000 files",
                     [](const fs::path& logs, const fs::path&) {
                       // With the six real logs these make 10,000 files. The message counts 9794
                       // more, which is 9994 less 200: the rest are summed up instead of each
                       // getting a line.
                       for (int i = 0; i < 9994; ++i) writeBytes(logs / ("junk-" + std::to_string(i) + ".txt"), "not a log\n");
                     },
                     0, "and 9794 more files left out", 6},
        BadInputCase{"a link to a file that is gone",
                     [](const fs::path& logs, const fs::path&) { fs::create_symlink("gone.log", logs / "LY5G.log"); },
                     0, "LY5G.log: left out: a link to nothing", 6},
        BadInputCase{"a pipe among the logs",
                     [](const fs::path& logs, const fs::path&) { ASSERT_EQ(mkfifo((logs / "LY5G.log").c_str(), 0600), 0); },
                     0, "LY5G.log: left out: a pipe, not a file", 6},
        BadInputCase{"an output folder that is a file",
                     [](const fs::path&, const fs::path& out) {
                       fs::create_directories(out.parent_path());
                       writeBytes(out, "mine\n");
                     },
                     1, "cannot make the output folder", 6,
                     [](const fs::path& out) { EXPECT_EQ(testing::fileBytes(out), "mine\n"); }, "Nothing written to "},
        BadInputCase{"an output file's name taken by a folder",
                     [](const fs::path&, const fs::path& out) { fs::create_directories(out / "results.txt"); }, 1,
                     "cannot write", 6,
                     [](const fs::path& out) {
                       EXPECT_TRUE(fs::is_directory(out / "results.txt"));
                       // One file that cannot be written must not stop the others, so both the
                       // table and an entrant's report are still expected.
                       EXPECT_NE(testing::fileBytes(out / "results.csv").find("OH2BU"), std::string::npos);
                       EXPECT_NE(testing::fileBytes(out / "ES1BH.txt").find("Stations that did not copy"), std::string::npos);
                     }},
        BadInputCase{"the files of a run before, a link and a folder among them",
                     [](const fs::path&, const fs::path& out) {
                       // On a second run in the same working directory results.json would already
                       // exist, and create_symlink would throw.
                       fs::remove_all(out);
                       fs::create_directories(out / "OH2BU.txt");
                       writeBytes(out / "OH2BU.txt" / "mine.txt", "mine\n");
                       writeBytes(out / "results.csv", "old\n");
                       writeBytes(out.parent_path() / "elsewhere.json", "kept\n");
                       // The target is made absolute because a relative one would be looked up
                       // from the folder that holds the link.
                       fs::create_symlink(fs::absolute(out.parent_path() / "elsewhere.json"), out / "results.json");
                     },
                     1, "OH2BU.txt: Is a directory", 6,
                     [](const fs::path& out) {
                       EXPECT_EQ(testing::fileBytes(out / "OH2BU.txt" / "mine.txt"), "mine\n");
                       EXPECT_NE(testing::fileBytes(out / "results.csv").find("OH2BU"), std::string::npos);
                       // The link itself has to give way to a new file. Writing through it would
                       // change elsewhere.json, which must still read as before.
                       EXPECT_FALSE(fs::is_symlink(out / "results.json"));
                       EXPECT_NE(testing::fileBytes(out / "results.json").find("OH2BU"), std::string::npos);
                       EXPECT_EQ(testing::fileBytes(out.parent_path() / "elsewhere.json"), "kept\n");
                     }}),
    testing::ByWhat{});

}  // namespace
}  // namespace norvel::cross
