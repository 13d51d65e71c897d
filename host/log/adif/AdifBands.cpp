/*
 * Looks up a band by frequency or by name in one fixed table. Both searches run from the lowest
 * band up and take the first match, and an index found here is a place in the span that
 * adifBands() returns.
 */
#include "host/log/adif/AdifBands.h"

#include <array>

#include "text/Text.h"

namespace norvel::host {
namespace {

// In kHz, from ADIF's band enumeration up to 3 cm.
constexpr std::array<AdifBand, 26> kBands{{
    {"2190m", 135, 138},     {"630m", 472, 479},       {"560m", 501, 504},       {"160m", 1800, 2000},
    {"80m", 3500, 4000},     {"60m", 5060, 5450},      {"40m", 7000, 7300},      {"30m", 10100, 10150},
    {"20m", 14000, 14350},   {"17m", 18068, 18168},    {"15m", 21000, 21450},    {"12m", 24890, 24990},
    {"10m", 28000, 29700},   {"8m", 40000, 45000},     {"6m", 50000, 54000},     {"5m", 54000, 69900},
    {"4m", 70000, 71000},    {"2m", 144000, 148000},   {"1.25m", 222000, 225000}, {"70cm", 420000, 450000},
    {"33cm", 902000, 928000}, {"23cm", 1240000, 1300000}, {"13cm", 2300000, 2450000}, {"9cm", 3300000, 3500000},
    {"6cm", 5650000, 5925000}, {"3cm", 10000000, 10500000},
}};

}  // namespace

std::span<const AdifBand> adifBands() { return kBands; }

std::optional<std::size_t> bandIndexOfFrequency(unsigned hertz) {
  // The ull makes the products 64 bits wide: the upper edge of 3cm, 10500000 kHz, is 10500000000
  // Hz, more than 32 bits hold. Both edges count as inside, so 14350000 is still 20m.
  for (std::size_t i = 0; i < kBands.size(); ++i) {
    // 6 m ends where 5 m begins (54 MHz); the lower band keeps the shared edge.
    if (hertz >= kBands[i].lowerKHz * 1000ull && hertz <= kBands[i].upperKHz * 1000ull) return i;
  }
  return std::nullopt;
}

std::optional<AdifBand> bandOfFrequency(unsigned hertz) {
  const auto index = bandIndexOfFrequency(hertz);
  return index ? std::optional(kBands[*index]) : std::nullopt;
}

// "70CM" finds the entry "70cm", and the result carries the table's spelling, not the caller's.
std::optional<AdifBand> bandNamed(std::string_view name) {
  const std::string key = asciiUpper(trimmed(name));
  for (const AdifBand& b : kBands) {
    if (asciiUpper(b.name) == key) return b;
  }
  return std::nullopt;
}

}  // namespace norvel::host
