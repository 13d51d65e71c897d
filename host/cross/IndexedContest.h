// The whole contest laid out for matching: calls and exchanges as numbers, each log's QSOs
// sorted by (worked call, band, minute), so the QSOs a log holds with one call on one band
// are one run found by binary search, and a log's duplicates sit side by side.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/cross/CrossInput.h"
#include "host/cross/CrossResult.h"
#include "host/cross/TextIds.h"

namespace norvel::cross {

struct Run {
  std::uint32_t first = 0, last = 0;
};

struct IndexedContest {
  // Fails (with why) when two logs have one call: which of them a QSO is looked up in would
  // be a guess.
  std::string build(std::span<const LogInput> logs, const CrossOptions& options);

  std::uint32_t logCount() const { return static_cast<std::uint32_t>(ownCall.size()); }
  std::uint32_t logOf(std::uint32_t q) const;
  // The log's QSOs with call, on any band or on one.
  Run worked(std::uint32_t log, std::uint32_t call) const;
  Run onBand(std::uint32_t log, std::uint32_t call, std::uint8_t band) const;
  // Where the QSO is written: file, then line.
  std::uint64_t ref(std::uint32_t log, std::uint32_t q) const {
    return std::uint64_t{input[log].file} << 32 | input[log].qsos[inputIndex[q]].line;
  }

  std::span<const LogInput> input;
  TextIds calls, exchanges;
  // By log: its call, its first QSO (one more entry: the end).
  std::vector<std::uint32_t> ownCall, start;
  // By call: the log of that call (kNoQso if none), how many logs hold a QSO with it.
  std::vector<std::uint32_t> logOfCall, logsNaming;
  // By QSO, in each log's sorted order; inputIndex is the QSO's place in its log's input.
  std::vector<std::uint32_t> workedCall, sent, received, inputIndex;
  std::vector<std::int32_t> minute;
  std::vector<std::uint8_t> band;
};

}  // namespace norvel::cross
