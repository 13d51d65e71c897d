// A simulated contest: one truth of who worked whom, when and with which serials, written as
// every station's Cabrillo log with errors of known kinds, and a truth file that lists each
// of them by log, line and kind. The same options and seed write the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace norvel::sim {

struct SimOptions {
  std::uint32_t stations = 300;        // stations whose log is sent, the CHECKLOGs among them
  std::uint32_t qsosPerStation = 50;   // the mean of a sent log's QSO lines
  std::uint64_t seed = 1;
  // As the plug-in's own report names its contest; PSK125 (PO) on its six bands.
  std::string contest = "NORVEL WW DX CONTEST";
  bool region = false;  // the exchange: report and serial, or report, serial and region
  // Per QSO of two sent logs, at most one of them each.
  double busts = 0.01, missing = 0.01, serials = 0.01, dupes = 0.005;
  std::uint32_t clockStations = 1;
  int clockMinutes = 7;
  std::uint32_t notSent = 2;    // stations that worked others but sent no log
  std::uint32_t heardOnce = 2;  // stations in one log only, that sent none
  std::uint32_t checklogs = 1;
  double oneMinuteApart = 0.05;  // QSOs the two sides log a minute apart
  unsigned threads = 0;
};

struct SimSummary {
  std::string error;  // why the contest was not written, empty when it was
  std::uint32_t logs = 0;
  std::uint64_t qsoLines = 0;
  std::map<std::string, std::uint64_t> injected;  // by kind, as the truth file names them
};

// Writes <call>.log for every sent log ('/' written as '_') and truth.txt into folder.
SimSummary simulate(const SimOptions& options, const std::filesystem::path& folder);

}  // namespace norvel::sim
