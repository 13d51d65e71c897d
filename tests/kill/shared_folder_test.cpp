// Two hosts in one working folder, as a multi-operator station runs them: host A confirms
// the header dialog with a new NAME and E-MAIL while host B rescores a small log on and on,
// saving a new claim each time. A's station data must never be lost to B's writes, nor
// B's to A's, nor an entry of others to either.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/kill/HostFolder.h"
#include "tests/kill/KillHostRuns.h"

namespace norvel::kill {
namespace {

constexpr int kRounds = 30;

class SharedFolder : public HostFolder {};

TEST_F(SharedFolder, DialogSaveOutlivesRescoresOfAnotherHost) {
  // B stops when this file appears; it lies beside the folder, not in it.
  const std::string stopName = folder.filename().string() + ".stop";
  const std::filesystem::path stop = folder.parent_path() / stopName;
  std::vector<std::string> faults;
  for (int round = 0; round < kRounds; ++round) {
    seed();
    std::filesystem::remove(stop);
    std::string fault;
    {
      HostProcess rescoring = start({kRescoreRun, "until", "../" + stopName});
      if (!rescoring.awaitLine(kWriteStarts, 120s)) {
        fault = "host B never rescored: " + rescoring.wait(1s).describe();
      } else {
        std::this_thread::sleep_for(20ms);
        const Ending dialog = run({kDialogRun});
        if (dialog.exitCode != 0) fault = "host A's dialog run: " + dialog.describe();
        std::this_thread::sleep_for(20ms);  // B rescores on after A's save
        std::ofstream(stop) << "stop\n";
        const Ending ending = rescoring.wait(60s);
        if (ending.exitCode != 0) fault += "host B: " + ending.describe();
      }
    }
    if (fault.empty()) fault = nextStartFault(Versions::After);
    if (!fault.empty()) faults.push_back("round " + std::to_string(round + 1) + ": " + fault);
  }
  std::string list;
  for (const std::string& f : faults) list += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << program.build << ": " << faults.size() << " of " << kRounds
                              << " rounds lost host A's save:" << list;
}

}  // namespace
}  // namespace norvel::kill
