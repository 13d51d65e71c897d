// cty.csv, which comes beside cty.dat: each entity with its DXCC number, by which an entity
// of the WAE list only (Sicily, Shetland ...) folds into the DXCC entity it belongs to.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "host/log/country/CountryFile.h"

namespace norvel::host {

// Each WAE-only country that counts (counts[i]) takes the prefix of the DXCC entity of its
// number, by cty.csv's lines. The continent stays that of the call. Returns how many
// entities it folded; throws CountryFileError naming a line that is none of cty.csv.
std::size_t foldWaeIntoDxcc(std::vector<Country>& countries, const std::vector<bool>& counts, std::string_view ctyCsv);

}  // namespace norvel::host
