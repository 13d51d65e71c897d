// norvel-host runs that share one state folder, as a station runs several at once or a
// script is stopped mid-run: the operator's own cabrillo.ini must come out of every run byte
// for byte, each run must get its own report and summary, and a run ended by a signal at any
// moment must leave the folder as it was or as a run to its end leaves it.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/kill/HostProcess.h"
#include "tests/kill/KillHostRuns.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileBytes.h"

namespace norvel::kill {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRuns = 6;
constexpr int kRounds = 4;
constexpr int kKillQsos = 20000;
constexpr const char* kUserTemplate = "X-QTH: Moscow, the operator's own lines\r\nX-RIG: 100 W, dipole\r\n";

void put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A log of UA3XYZ whose calls and length are its own, so that no two runs report alike.
std::string adifLog(int which, int qsos) {
  std::string text = "log " + std::to_string(which) + "\n<EOH>\n";
  const char* bands[] = {"20m", "40m", "80m"};
  const char* freqs[] = {"14.070", "7.040", "3.580"};
  for (int n = 0; n < qsos; ++n) {
    const std::string call = "DL" + std::to_string(which) + "A" + std::to_string(n);
    const std::string time = std::to_string(10000 + (n / 60 % 24) * 100 + n % 60).substr(1) + "00";
    const std::string serial = std::to_string(n % 1000);
    text += "<CALL:" + std::to_string(call.size()) + ">" + call + " <QSO_DATE:8>20240217 <TIME_ON:6>" + time +
            " <BAND:3>" + bands[n % 3] + " <FREQ:" + std::to_string(std::string(freqs[n % 3]).size()) + ">" +
            freqs[n % 3] + " <MODE:3>PSK <SUBMODE:5>PSK31 <RST_SENT:3>599 <RST_RCVD:3>589 <STX_STRING:" +
            std::to_string(serial.size()) + ">" + serial + " <SRX_STRING:2>15 <DXCC:3>230 <CONT:2>EU" +
            " <STATION_CALLSIGN:6>UA3XYZ <MY_DXCC:2>54 <EOR>\n";
  }
  return text;
}

// A template of one run's own: long enough that copying it takes a while, and marked so
// that a report holding another's shows it.
std::string runTemplate(int which) {
  std::string text;
  for (int line = 0; line < 2000; ++line) text += "X-RUN-" + std::to_string(which) + ": line " + std::to_string(line) + "\r\n";
  return text;
}

// Every file and folder under folder, relative, with forward slashes.
std::set<std::string> entriesUnder(const fs::path& folder) {
  std::set<std::string> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    found.insert(it->path().lexically_relative(folder).generic_string());
  }
  return found;
}

std::string listed(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += " " + name;
  return text;
}

struct RunArgs {
  int log = 0;
  bool withTemplate = false;
};

// A scratch root holding the state folder (as an earlier run left it: station data and the
// operator's cabrillo.ini) and one folder per run with its log, its template and its output.
class SharedStateFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    program = HostProgram::fromEnvironment();
    root = fs::current_path() / ("state-folder-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    for (int which = 0; which < kRuns; ++which) {
      put(runFolder(which) / "log.adi", adifLog(which, 1500 + 700 * which));
      put(runFolder(which) / "mine.ini", runTemplate(which));
    }
    put(runFolder(kRuns) / "log.adi", adifLog(kRuns, kKillQsos));
    put(runFolder(kRuns) / "mine.ini", runTemplate(kRuns));
  }

  fs::path state() const { return root / "state"; }
  fs::path runFolder(int which) const { return root / ("run" + std::to_string(which)); }

  void seed() const {
    fs::remove_all(state());
    put(state() / kSettingsName, settingsBefore());
    put(state() / kTemplateName, kUserTemplate);
    put(state() / kReportName, "an earlier report\r\n");
  }

  static std::vector<std::string> args(const RunArgs& run) {
    std::vector<std::string> words = {"--workdir", "../state", "--no-cty", "--continent", "EU", "--no-scp", "--report", "--output", "out.cbr"};
    if (run.withTemplate) words.insert(words.end(), {"--template", "mine.ini"});
    words.push_back("log.adi");
    return words;
  }

  HostProcess start(const RunArgs& run) const {
    return HostProcess(program, args(run), runFolder(run.log), errorLog(run.log));
  }

  // What the run gives alone, on a freshly seeded folder: its summary and its report, and
  // what the state folder then holds.
  struct Alone {
    std::string summary, report;
    std::set<std::string> stateEntries;
    Clock::duration took{};
  };
  Alone alone(const RunArgs& run) const {
    seed();
    fs::remove(runFolder(run.log) / "out.cbr");
    const auto began = Clock::now();
    const Ending ending = start(run).wait(300s);
    Alone result{ending.output, testing::fileBytes(runFolder(run.log) / "out.cbr"), entriesUnder(state()),
                 Clock::now() - began};
    EXPECT_EQ(ending.exitCode, 0) << program.build << ": the run alone: " << ending.describe() << "\n"
                                  << errors(run.log);
    return result;
  }

  fs::path errorLog(int which) const { return root / ("run" + std::to_string(which) + ".stderr"); }
  std::string errors(int which) const { return testing::fileBytes(errorLog(which)); }

  // What the state folder holds that no run may change: the operator's template.
  std::string templateFault() const {
    const std::string now = testing::fileBytes(state() / kTemplateName);
    if (now == kUserTemplate) return "";
    return "cabrillo.ini is no longer the operator's (" + std::to_string(now.size()) + " bytes: \"" +
           now.substr(0, now.find('\r')) + "\")";
  }

  void concurrentRounds(bool withTemplate) {
    std::vector<Alone> expected;
    for (int which = 0; which < kRuns; ++which) expected.push_back(alone({which, withTemplate}));
    std::vector<std::string> faults;
    for (int round = 1; round <= kRounds; ++round) {
      seed();
      std::vector<std::unique_ptr<HostProcess>> running;
      for (int which = 0; which < kRuns; ++which) {
        fs::remove(runFolder(which) / "out.cbr");
        running.push_back(std::make_unique<HostProcess>(program, args({which, withTemplate}), runFolder(which),
                                                        errorLog(which)));
      }
      std::string fault;
      for (int which = 0; which < kRuns; ++which) {
        const Ending ending = running[which]->wait(300s);
        const std::string name = " run " + std::to_string(which) + ":";
        if (ending.exitCode != 0) fault += name + " " + ending.describe() + ", saying: " + errors(which);
        if (ending.output != expected[which].summary) fault += name + " not its own summary";
        if (testing::fileBytes(runFolder(which) / "out.cbr") != expected[which].report) fault += name + " not its own report";
      }
      if (const std::string changed = templateFault(); !changed.empty()) fault += " " + changed;
      if (entriesUnder(state()) != expected[0].stateEntries) fault += " the state folder holds" + listed(entriesUnder(state()));
      if (!fault.empty()) faults.push_back("round " + std::to_string(round) + ":" + fault);
    }
    std::string list;
    for (const std::string& f : faults) list += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << program.build << ": " << faults.size() << " of " << kRounds << " rounds of "
                                << kRuns << " runs at once went wrong:" << list;
  }

  HostProgram program;
  fs::path root;
};

TEST_F(SharedStateFolder, SixTemplateRunsAtOnceKeepTheOperatorsTemplate) { concurrentRounds(true); }

TEST_F(SharedStateFolder, SixReportRunsAtOnceEachGetTheirOwnReport) { concurrentRounds(false); }

struct Stop {
  const char* what;
  int signal;
  bool withTemplate;
};

class StoppedRun : public SharedStateFolder, public ::testing::WithParamInterface<Stop> {};

// Stopped at moments spread over a whole run, then run again to its end: the operator's
// template stays, the earlier report is whole (the old one or the new), and once the next
// run has ended nothing is left that a run to its end does not leave.
TEST_P(StoppedRun, LeavesTheStateFolderAsItWasOrAsARunLeavesIt) {
  const Stop& stop = GetParam();
  const RunArgs run{kRuns, stop.withTemplate};
  const Alone whole = alone(run);
  constexpr int kMoments = 8;
  std::vector<std::string> faults;
  for (int moment = 1; moment <= kMoments; ++moment) {
    seed();
    fs::remove(runFolder(kRuns) / "out.cbr");
    {
      HostProcess process = start(run);
      std::this_thread::sleep_for(whole.took * moment / (kMoments + 1));
      if (stop.signal == SIGKILL) {
        process.kill();
      } else {
        process.interrupt();
      }
      process.wait(300s);
    }
    std::string fault = templateFault();
    const std::string report = testing::fileBytes(state() / kReportName);
    if (report != "an earlier report\r\n" && report != testing::fileBytes(runFolder(kRuns) / "out.cbr") &&
        report.find("END-OF-LOG:\r\n") == std::string::npos) {
      fault += " the report in the state folder is cut (" + std::to_string(report.size()) + " bytes)";
    }
    const Ending next = start(run).wait(300s);
    if (next.exitCode != 0) fault += " the next run: " + next.describe();
    if (const std::string changed = templateFault(); !changed.empty()) fault += " after the next run: " + changed;
    if (entriesUnder(state()) != whole.stateEntries) {
      fault += " after the next run the state folder holds" + listed(entriesUnder(state())) + " instead of" +
               listed(whole.stateEntries);
    }
    const std::set<std::string> outputs = entriesUnder(runFolder(kRuns));
    if (outputs != std::set<std::string>{"log.adi", "mine.ini", "out.cbr"}) fault += " its folder holds" + listed(outputs);
    if (!fault.empty()) faults.push_back("at " + std::to_string(moment) + "/" + std::to_string(kMoments + 1) + ":" + fault);
  }
  std::string list;
  for (const std::string& f : faults) list += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << program.build << ": " << faults.size() << " of " << kMoments
                              << " stopped runs left the state folder wrong:" << list;
}

const Stop kStops[] = {
    {"killed template run", SIGKILL, true},
    {"interrupted template run", SIGINT, true},
    {"killed report run", SIGKILL, false},
    {"interrupted report run", SIGINT, false},
};
INSTANTIATE_TEST_SUITE_P(Signals, StoppedRun, ::testing::ValuesIn(kStops), testing::ByWhat());

// --output onto something that is not a plain file: a folder is refused after the summary
// is printed; a link is replaced by the report, and what it pointed to stays as it was.
TEST_F(SharedStateFolder, OutputOntoAFolderPrintsTheSummaryThenRefuses) {
  const RunArgs run{0, false};
  const Alone whole = alone(run);
  seed();
  fs::remove(runFolder(0) / "out.cbr");
  fs::create_directories(runFolder(0) / "out.cbr");
  const Ending ending = start(run).wait(300s);
  EXPECT_EQ(ending.exitCode, 1) << program.build << ": " << ending.describe();
  EXPECT_EQ(ending.output, whole.summary) << program.build << ": the summary must be printed all the same";
  EXPECT_TRUE(fs::is_directory(runFolder(0) / "out.cbr"));
  EXPECT_NE(errors(0).find("out.cbr"), std::string::npos) << errors(0);
  EXPECT_EQ(templateFault(), "");
}

TEST_F(SharedStateFolder, OutputOntoALinkReplacesTheLink) {
  const RunArgs run{1, true};
  const Alone whole = alone(run);
  seed();
  put(runFolder(1) / "elsewhere.txt", "not a report\n");
  fs::remove(runFolder(1) / "out.cbr");
  fs::create_symlink("elsewhere.txt", runFolder(1) / "out.cbr");
  const Ending ending = start(run).wait(300s);
  EXPECT_EQ(ending.exitCode, 0) << program.build << ": " << ending.describe();
  EXPECT_EQ(ending.output, whole.summary);
  EXPECT_FALSE(fs::is_symlink(runFolder(1) / "out.cbr")) << program.build << ": the report went through the link";
  EXPECT_EQ(testing::fileBytes(runFolder(1) / "out.cbr"), whole.report);
  EXPECT_EQ(testing::fileBytes(runFolder(1) / "elsewhere.txt"), "not a report\n");
}

}  // namespace
}  // namespace norvel::kill
