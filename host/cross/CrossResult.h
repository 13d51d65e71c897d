// What the cross-check decides: a verdict and a credit for every QSO, a clock offset and
// counts for every log. The same input gives the same result for any number of threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/cross/CrossInput.h"

namespace norvel::cross {

enum class Verdict : std::uint8_t {
  Confirmed,
  BustedCall,      // this side logged a wrong call: lost
  ReverseBust,     // the other side logged this station's call wrong: kept
  BustedExchange,  // received words differ from what the other side sent: lost
  BandMismatch,
  TimeMismatch,
  NotInLog,
  Unique,        // the station sent no log and is in no other log
  NotCheckable,  // the station sent no log
  Duplicate,     // a second QSO with the call on the band: no credit, no penalty
};
inline constexpr std::size_t kVerdicts = 10;

std::string_view verdictName(Verdict);

inline constexpr std::uint32_t kNoQso = 0xFFFFFFFFu;

struct QsoVerdict {
  std::uint32_t matchedLog = kNoQso;  // index in the input, kNoQso when nothing was matched
  std::uint32_t matchedQso = kNoQso;  // index in that log's qsos
  Verdict verdict = Verdict::Confirmed;
  bool kept = true;
};

struct LogResult {
  int clockOffset = 0;  // minutes added to the log's times before matching
  std::uint32_t clockSamples = 0;
  std::array<std::uint32_t, kVerdicts> counts{};
  std::uint32_t kept = 0, removed = 0;
  std::uint32_t penalized = 0;  // busted calls and not-in-log QSOs, for CreditPolicy::penalty
  std::vector<QsoVerdict> qsos;  // in the order of the log's qsos
};

struct CrossResult {
  std::string error;  // why nothing was matched (two logs of one call), empty otherwise
  std::vector<LogResult> logs;  // in the order of the input
};

CrossResult crossCheck(std::span<const LogInput> logs, const CrossOptions& options);

}  // namespace norvel::cross
