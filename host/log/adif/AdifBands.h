// ADIF's band table: each band's name and its edges, for logs that give only FREQ or
// only BAND.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace norvel::host {

struct AdifBand {
  std::string_view name;  // as ADIF spells it, e.g. "20m", "70cm"
  unsigned lowerKHz, upperKHz;
};

// Every band, lowest first.
std::span<const AdifBand> adifBands();
// The place in adifBands() of the band that holds this frequency; nothing outside every band.
std::optional<std::size_t> bandIndexOfFrequency(unsigned hertz);
// The band that holds this frequency; nothing outside every band.
std::optional<AdifBand> bandOfFrequency(unsigned hertz);
// The band of this name, in any letter case; nothing for a name ADIF does not know.
std::optional<AdifBand> bandNamed(std::string_view name);

}  // namespace norvel::host
