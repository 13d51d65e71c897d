// A program run to its end as a child process (natively only): its wall-clock time and
// its peak resident memory, as the system counted them.
#pragma once

#include <string>
#include <vector>

namespace norvel::bench {

struct ChildRun {
  bool ok = false;  // it ran and exited with status 0
  double seconds = 0;
  long long peakResidentBytes = 0;
  std::string failure;
};

// Runs program with args in the working folder, standard input and output on /dev/null.
ChildRun runChild(const std::string& program, const std::vector<std::string>& args);

}  // namespace norvel::bench
