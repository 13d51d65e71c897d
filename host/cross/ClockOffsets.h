// Each log's clock against its partners': the median of (partner's time - own time) over
// the QSOs that have exactly one candidate, taken from the times as logged.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/cross/IndexedContest.h"

namespace norvel::cross {

struct ClockOffsets {
  std::vector<int> minutes;  // 0 where the log has too few samples
  std::vector<std::uint32_t> samples;
};

ClockOffsets clockOffsets(const IndexedContest& contest, const CrossOptions& options);
// The median of samples (reordered), a half rounded away from zero.
int roundedMedian(std::span<int> samples);
// Moves every log's times by its offset, before any pair is matched.
void applyOffsets(IndexedContest& contest, const ClockOffsets& offsets, unsigned threads);

}  // namespace norvel::cross
