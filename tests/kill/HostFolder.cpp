#include "tests/kill/HostFolder.h"

#include <fstream>

#include "tests/kill/KillHostRuns.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileBytes.h"

namespace norvel::kill {
namespace {

namespace fs = std::filesystem;

void put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace

std::string earlierReport() {
  std::string text = "START-OF-LOG: 2.0\r\nCALLSIGN: UA3XYZ\r\nCATEGORY: SOAB-HP 24\r\n";
  for (int n = 0; n < 5000; ++n) {
    text += "QSO: 14070 PS 2024-02-20 1200 UA3XYZ        599 " + std::to_string(n) + " DL" + std::to_string(n) +
            "ABC        599 15\r\n";
  }
  return text + "END-OF-LOG:\r\n";
}

void HostFolder::SetUp() {
  program = HostProgram::fromEnvironment();
  const std::string name = testing::caseName(::testing::UnitTest::GetInstance()->current_test_info()->name());
  folder = fs::current_path() / name;
  errorLog = fs::current_path() / (name + ".stderr");

  handWrittenFiles = {{kSettingsName, settingsBefore()}, {kTemplateName, kTemplate}, {kReportName, earlierReport()}};
  fs::remove_all(folder);
  put(folder / kSettingsName, settingsBefore());
  put(folder / kTemplateName, kTemplate);
  const Ending earlier = run({kProbeRun, kEarlierRunQsos});
  ASSERT_EQ(earlier.exitCode, 0) << program.build << " host: " << earlier.describe();
  put(folder / kReportName, earlierReport());
  for (const std::string& file : filesUnder(folder)) earlierFiles[file] = testing::fileBytes(folder / file);
}

void HostFolder::seed(bool firstRun) const {
  fs::remove_all(folder);
  for (const auto& [file, bytes] : firstRun ? handWrittenFiles : earlierFiles) put(folder / file, bytes);
}

HostProcess HostFolder::start(const std::vector<std::string>& args) const {
  return HostProcess(program, args, folder, errorLog);
}

Ending HostFolder::run(const std::vector<std::string>& args, std::chrono::milliseconds timeout) const {
  return runToEnd(program, args, folder, errorLog, timeout);
}

std::string HostFolder::report() const { return testing::fileBytes(folder / kReportName); }

std::string HostFolder::nextStartFault(Versions allowed, const std::set<std::string>* expectedFiles) const {
  const Ending probe = run({kProbeRun});
  if (probe.exitCode != 0) return "the next start: " + probe.describe();
  std::string faults;
  const auto add = [&](const std::string& fault) {
    if (!fault.empty()) faults += (faults.empty() ? "" : "; ") + fault;
  };
  add(reportHeaderFault(report(), allowed));
  add(settingsFileFault(testing::fileBytes(folder / kSettingsName), allowed));
  if (expectedFiles) add(leftBehind(filesUnder(folder), *expectedFiles));
  return faults;
}

Clock::duration HostFolder::writeTime(const Ending& ending) {
  const std::string head = std::string("\n") + kWriteTook + " ";
  const auto at = ending.output.find(head);
  if (at == std::string::npos) return {};
  return std::chrono::microseconds(std::stoll(ending.output.substr(at + head.size())));
}

std::string HostFolder::summaryOf(const Ending& ending) {
  const std::string head = std::string(kSummaryFollows) + " ";
  const auto at = ending.output.find(head);
  if (at == std::string::npos) return "(none)";
  const auto lineEnd = ending.output.find('\n', at);
  if (lineEnd == std::string::npos) return "(none)";
  const std::size_t length = std::stoul(ending.output.substr(at + head.size(), lineEnd - at - head.size()));
  return ending.output.substr(lineEnd + 1, length);
}

}  // namespace norvel::kill
