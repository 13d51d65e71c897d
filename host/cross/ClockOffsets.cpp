#include "host/cross/ClockOffsets.h"

#include <algorithm>
#include <cstdlib>

#include "host/cross/Parallel.h"

namespace norvel::cross {

namespace {

// Partner's time minus own for each QSO of log with exactly one candidate.
void samplesOf(const IndexedContest& c, std::uint32_t log, int window, std::vector<int>& out) {
  out.clear();
  for (std::uint32_t q = c.start[log]; q < c.start[log + 1]; ++q) {
    const std::uint32_t other = c.logOfCall[c.workedCall[q]];
    if (other == kNoQso || other == log) continue;
    const Run run = c.onBand(other, c.ownCall[log], c.band[q]);
    const auto* base = c.minute.data();
    const auto* first = std::lower_bound(base + run.first, base + run.last, c.minute[q] - window);
    const auto* last = std::upper_bound(first, base + run.last, c.minute[q] + window);
    if (last - first == 1) out.push_back(*first - c.minute[q]);
  }
}

}  // namespace

int roundedMedian(std::span<int> samples) {
  const std::size_t n = samples.size(), half = n / 2;
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(half), samples.end());
  const int upper = samples[half];
  if (n % 2 == 1) return upper;
  const int lower = *std::max_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(half));
  const int sum = lower + upper;
  // Integer division truncates toward zero; a half goes one further out.
  return (sum + (sum % 2 == 0 ? 0 : (sum > 0 ? 1 : -1))) / 2;
}

ClockOffsets clockOffsets(const IndexedContest& c, const CrossOptions& options) {
  const std::uint32_t n = c.logCount();
  ClockOffsets offsets{std::vector<int>(n, 0), std::vector<std::uint32_t>(n, 0)};
  std::vector<std::vector<int>> scratch(workersFor(n, options.threads, 1));
  forEachItem(n, options.threads, [&](unsigned worker, std::size_t log) {
    auto& samples = scratch[worker];
    samplesOf(c, static_cast<std::uint32_t>(log), options.candidateWindow, samples);
    offsets.samples[log] = static_cast<std::uint32_t>(samples.size());
    if (samples.size() >= std::max(1u, options.minClockSamples)) offsets.minutes[log] = roundedMedian(samples);
  }, 1);
  return offsets;
}

void applyOffsets(IndexedContest& c, const ClockOffsets& offsets, unsigned threads) {
  forEachItem(c.logCount(), threads, [&](unsigned, std::size_t log) {
    if (offsets.minutes[log] == 0) return;
    for (std::uint32_t q = c.start[log]; q < c.start[log + 1]; ++q) c.minute[q] += offsets.minutes[log];
  }, 1);
}

}  // namespace norvel::cross
