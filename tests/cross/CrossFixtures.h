// What the cross-check tests share: logs read from files as norvel-host --cross-check reads
// them, the simulator's truth, the hand-worked contest and what it expects, a QSO's place in
// the result by call and line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/contest/EntrantLogs.h"
#include "host/cross/CrossResult.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PluginPath.h"
#include "tools/contest-sim/ContestSim.h"

namespace norvel::cross {

// The logs of files, numbered in their order; a line the reader could not read fails the test.
inline std::vector<LogInput> readLogs(const std::vector<std::filesystem::path>& files) {
  std::vector<LogInput> logs;
  for (const auto& file : files) {
    host::EntrantRead read = host::readEntrant(file.string(), false);
    EXPECT_FALSE(read.leftOut) << file << ": " << *read.leftOut;
    for (const auto& unread : read.entrant.unread) ADD_FAILURE() << file << ":" << unread.line << ": " << unread.why;
    read.log.file = static_cast<std::uint32_t>(logs.size());
    logs.push_back(std::move(read.log));
  }
  return logs;
}

// The names of the bands the reader numbers.
inline const std::vector<std::string_view>& bandNames() {
  static const std::vector<std::string_view> names = host::entrantBandNames();
  return names;
}

// A contest the simulator writes: the truth file of its errors.
// What each kind the truth file names must come out as; "none" is every QSO it does not name.
inline const std::map<std::string, Verdict> kVerdictOf = {
    {"none", Verdict::Confirmed},           {"bust", Verdict::BustedCall},
    {"bust-partner", Verdict::ReverseBust}, {"missing", Verdict::NotInLog},
    {"serial", Verdict::BustedExchange},    {"not-sent", Verdict::NotCheckable},
    {"heard-once", Verdict::Unique},        {"dupe", Verdict::Duplicate},
};

struct Truth {
  std::map<std::pair<std::string, std::uint32_t>, std::string> lines;
  std::map<std::string, std::string> logs;  // line 0: clock, log-not-sent
};

inline Truth readTruth(const std::filesystem::path& file) {
  Truth truth;
  std::istringstream in(testing::fileBytes(file));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string call, kind;
    std::uint32_t at = 0;
    words >> call >> at >> kind;
    if (at == 0)
      truth.logs[call] = kind;
    else
      truth.lines[{call, at}] = kind;
  }
  return truth;
}

inline sim::SimOptions simOptions(std::uint64_t seed, bool region, std::uint32_t stations, std::uint32_t qsos) {
  sim::SimOptions o;
  o.seed = seed;
  o.region = region;
  o.stations = stations;
  o.qsosPerStation = qsos;
  o.busts = o.missing = o.serials = o.dupes = 0.02;
  o.clockStations = 2;
  o.notSent = 3;
  o.heardOnce = 3;
  o.checklogs = 2;
  return o;
}


// The hand-worked contest (hand/), copied beside the test programs.
inline const char* const kHandCalls[] = {"ES1BH", "ES1BK", "LY2F", "OH2BU", "SM6M", "YL7X"};

inline std::vector<LogInput> handLogs() {
  std::vector<std::filesystem::path> files;
  for (const char* call : kHandCalls) files.push_back(testing::besideExecutable(std::string("cross-hand-") + call + ".log"));
  return readLogs(files);
}

struct Expected {
  struct Qso {
    std::string verdict, credit, matchedCall;
    std::uint32_t matchedLine = 0;
  };
  std::map<std::pair<std::string, std::uint32_t>, Qso> qsos;
  std::map<std::string, int> offsets, penalized;
};

inline Expected expected() {
  Expected e;
  std::istringstream in(testing::fileBytes(testing::besideExecutable("cross-hand-expected.txt")));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "offset" || first == "penalized") {
      std::string call;
      int n = 0;
      words >> call >> n;
      (first == "offset" ? e.offsets : e.penalized)[call] = n;
      continue;
    }
    std::uint32_t at = 0;
    Expected::Qso q;
    words >> at >> q.verdict >> q.credit >> q.matchedCall >> q.matchedLine;
    e.qsos[{first, at}] = q;
  }
  return e;
}

inline std::uint32_t logOfCall(const std::vector<LogInput>& logs, const std::string& call) {
  for (std::uint32_t i = 0; i < logs.size(); ++i)
    if (logs[i].call == call) return i;
  return kNoQso;
}

inline std::uint32_t qsoOfLine(const LogInput& log, std::uint32_t line) {
  for (std::uint32_t i = 0; i < log.qsos.size(); ++i)
    if (log.qsos[i].line == line) return i;
  return kNoQso;
}

}  // namespace norvel::cross
