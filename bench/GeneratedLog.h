// A made-up contest log for measuring the plug-in: a worldwide mix of calls and countries,
// band stints of varying length, the same stations met again on other bands, and a few
// percent of duplicates that the host passes on as the operator logged them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "loader/HostCalls.h"

namespace norvel::bench {

using LoggedQso = host::HeldQso;

struct OwnStationArgs {
  const char* call = "UA3XYZ";
  const char* country = "UA";
  const char* continent = "EU";
};

class GeneratedLog {
 public:
  // The same count and seed give the same log on every run.
  explicit GeneratedLog(std::size_t qsoCount, unsigned seed = 20240221);
  GeneratedLog(const GeneratedLog&) = delete;
  GeneratedLog& operator=(const GeneratedLog&) = delete;

  // Every QSO as the host passes it, in log order, duplicates included.
  const std::vector<host::QsoCall>& calls() const { return calls_; }
  const LoggedQso& qso(std::size_t i) const { return qsos_[i]; }
  // Log positions of the first QSO of each (call, band): what the store keeps, in its order.
  const std::vector<std::size_t>& stored() const { return stored_; }
  std::size_t duplicateCount() const { return qsos_.size() - stored_.size(); }
  // Calls never logged, each with a country and a band of the log, as the operator types them.
  const std::vector<host::CheckCallArgs>& unstoredProbes() const { return unstoredProbes_; }
  // Stored QSOs spread evenly over the log, for queries that must find them.
  const std::vector<std::size_t>& storedProbes() const { return storedProbes_; }

  host::ResetCall resetCall() const;
  static constexpr OwnStationArgs kOwn{};

 private:
  std::vector<LoggedQso> qsos_;
  std::vector<host::QsoCall> calls_;
  std::vector<std::size_t> stored_;
  std::vector<LoggedQso> probeTexts_;
  std::vector<host::CheckCallArgs> unstoredProbes_;
  std::vector<std::size_t> storedProbes_;
  mutable COleDateTime start_{45343.5, kOleDateValid};
};

}  // namespace norvel::bench
