// The log sizes the figures are taken at.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace norvel::bench {

// The full rescore against its floor.
inline constexpr std::array<std::size_t, 4> kRescoreSizes{1000, 10000, 100000, 1000000};
// The small and the large log of the other figures.
inline constexpr std::size_t kSmall = 1000, kLarge = 100000;
// GetResult0's cost without the part that grows with the log: the line through two short logs, at zero QSOs.
inline constexpr std::size_t kFixedCostSizes[] = {100, 1000};
// The host stand-in end to end.
inline constexpr std::array<std::size_t, 2> kHostSizes{100000, 1000000};
// norvel-host's rates, chart and the follower's first summary against its plain run.
inline constexpr std::array<std::size_t, 2> kLiveSizes{10000, 100000};
// Removing a whole log QSO by QSO.
inline constexpr std::array<std::size_t, 2> kRemovalSizes{20000, 200000};

// Logs of hostile shapes against a normal log of the same size, in megabytes.
inline constexpr std::array<std::size_t, 2> kHostileMegabytes{10, 100};

// Simulated contests for the cross-check: a tenth of CQ WW SSB 2013 and its size (8,482 logs
// of 648 QSO lines on average, 5.55 million in all).
inline constexpr std::array<std::size_t, 2> kContestLogs{848, 8482};
inline constexpr std::size_t kContestQsosPerLog = 648;

// "100000", as case names carry it.
inline std::string sizeName(std::size_t n) { return std::to_string(n); }

// "Rescore/100000": a case at a size.
inline std::string caseName(const char* name, std::size_t n) { return std::string(name) + "/" + sizeName(n); }

// "100,000 QSOs", as the table reads.
inline std::string sizeLabel(std::size_t n) {
  const std::string digits = std::to_string(n);
  std::string label;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) label += ',';
    label += digits[i];
  }
  return label + " QSOs";
}

}  // namespace norvel::bench
