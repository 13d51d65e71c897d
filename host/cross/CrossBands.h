// The contest bands as the cross-check's reader numbers them (QsoInput::band).
#pragma once

#include <iterator>
#include <string_view>

namespace norvel::cross {

struct ContestBand {
  std::string_view name;
  unsigned lowKhz, highKhz;
};

inline constexpr ContestBand kBands[] = {
    {"160m", 1800, 2000},    {"80m", 3500, 4000},     {"40m", 7000, 7300},   {"20m", 14000, 14350},
    {"15m", 21000, 21450},   {"10m", 28000, 29700},   {"6m", 50000, 54000},  {"2m", 144000, 148000},
};

// The index in kBands of a Cabrillo frequency in kHz (50 and 144 are the VHF bands'
// designators), or -1.
inline int bandOfKhz(unsigned khz) {
  if (khz == 50) khz = 50000;
  if (khz == 144) khz = 144000;
  for (int i = 0; i < static_cast<int>(std::size(kBands)); ++i)
    if (khz >= kBands[i].lowKhz && khz <= kBands[i].highKhz) return i;
  return -1;
}

}  // namespace norvel::cross
