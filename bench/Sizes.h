// The log sizes every figure is taken at.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace norvel::bench {

inline constexpr std::array<std::size_t, 3> kSizes{1000, 10000, 100000};

// "100000", as benchmark names carry it.
inline std::string sizeName(std::size_t n) { return std::to_string(n); }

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
