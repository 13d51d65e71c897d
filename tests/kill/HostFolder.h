// A working folder of the host's as an earlier run left it (the settings file with entries of
// others, a report, the header template), the host program of the build under test, and the
// judgement after a run: what the next plug-in start reads and what the folder holds.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/kill/HostProcess.h"
#include "tests/kill/Outcome.h"

namespace norvel::kill {

using namespace std::chrono_literals;

// A report of an earlier run: the new one must replace it whole or not at all.
std::string earlierReport();

class HostFolder : public ::testing::Test {
 protected:
  void SetUp() override;

  // The folder as the earlier run left it, anything else in it gone; firstRun: as before
  // the plug-in's first run in it, with only the files others wrote.
  void seed(bool firstRun = false) const;
  HostProcess start(const std::vector<std::string>& args) const;
  Ending run(const std::vector<std::string>& args, std::chrono::milliseconds timeout = 120s) const;
  std::string report() const;

  // Starts the plug-in once more (a one-QSO report run, which reads the station data and
  // writes the claim and the report), then judges what it read and what the folder holds.
  // expectedFiles: what a run to its end leaves; none given, the folder is not looked at.
  std::string nextStartFault(Versions allowed, const std::set<std::string>* expectedFiles = nullptr) const;

  // The summary a run printed, or "(none)".
  static std::string summaryOf(const Ending& ending);
  // How long the write took as the host timed it; zero when it did not say.
  static Clock::duration writeTime(const Ending& ending);

  HostProgram program;
  std::filesystem::path folder;
  // The folder's files as the earlier run left them: the hand-written ones after one run of
  // the plug-in, so that whatever it keeps beside its files is there as after any run.
  std::map<std::string, std::string> earlierFiles;
  std::map<std::string, std::string> handWrittenFiles;
  std::filesystem::path errorLog;  // beside the folder, not in it
};

}  // namespace norvel::kill
