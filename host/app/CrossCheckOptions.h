// The command line of a contest's cross-check (--cross-check and its options), the settings
// the run gets from it, and the hidden worker mode the run starts copies of itself in.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace norvel::host {

struct Options;
struct HostOutput;

struct CrossCheckArgs {
  bool check = false;   // --cross-check
  bool worker = false;  // a worker of a cross-check: its share on standard input
  std::vector<std::string> logs;  // LOG...: logs and folders
  std::string outputDir;
  std::string contests;  // --contest NAME[,NAME]
  unsigned penalty = 0;
  bool removeUniques = false;
  int window = 5;
  unsigned workers = 0;  // 0: one per core
};

void declareCrossCheck(CLI::App& app, CrossCheckArgs& args);
// What the other options cannot be given with, and what these need. Throws UsageError.
void checkCrossCheck(const Options& o);

// The cross-check, or a worker's share of it.
HostOutput runCrossCheckMode(const Options& o, const std::vector<std::string>& args);

}  // namespace norvel::host
