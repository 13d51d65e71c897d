// The simulated contest's truth, and the logs and truth file written from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/contest-sim/ContestSim.h"

namespace norvel::sim {

// 160, 80, 40, 20, 15 and 10 m.
inline constexpr int kBandCount = 6;

struct SimStation {
  std::string call, region;
  bool sendsLog = true, heardOnce = false, checklog = false;
  int clock = 0;  // minutes its clock is fast
};

enum class SimError : std::uint8_t { None, Bust, Missing, Serial, Dupe };

struct SimQso {
  std::uint32_t station[2] = {0, 0};
  std::int32_t minute = 0;  // since the contest's start, by a true clock
  std::uint16_t serial[2] = {0, 0};  // what each side sent
  std::uint8_t band = 0;
  std::uint8_t late[2] = {0, 0};  // a side that logs it a minute later
  SimError error = SimError::None;
  std::uint8_t errorSide = 0;  // who miscopied (Bust, Serial), dropped it (Missing) or logged it twice (Dupe)
  std::int16_t wrongSerialBy = 0;
  std::uint8_t dupeAfter = 0;  // minutes from the first line to the second
  std::uint32_t bust = 0;  // the call as miscopied, in SimContest::busts
};

struct SimContest {
  std::vector<SimStation> stations;
  std::vector<SimQso> qsos;
  std::vector<std::string> busts;
};

SimSummary writeContest(const SimContest& contest, const SimOptions& options, const std::filesystem::path& folder);

}  // namespace norvel::sim
