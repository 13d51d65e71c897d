// Collects the run's figures as the console shows them, then prints each target as a
// ratio of two figures from this same run, marked met or missed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace norvel::bench {

class RatioTable : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(const std::vector<Run>& runs) override;
  // Prints the table; false when a figure is missing or a target is missed.
  bool print(std::FILE* out) const;

 private:
  struct Figures {
    std::vector<double> cpuNs, realNs;
    std::map<std::string, std::vector<double>> counters;
  };
  const Figures* figures(const std::string& name) const;
  // The median of the repetitions; not a number when the benchmark did not run.
  double cpuNs(const std::string& name) const;
  double realNs(const std::string& name) const;
  double counter(const std::string& name, const std::string& counterName) const;

  std::map<std::string, Figures> figures_, medians_;
};

}  // namespace norvel::bench
