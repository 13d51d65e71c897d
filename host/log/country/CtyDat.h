// The contest loggers' country list, cty.dat: entity lines (name, zones, continent,
// position, UTC offset, primary prefix) each followed by its calls and prefixes, read into
// the tables a CountryFile is made of.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/log/country/CountryFile.h"
#include "host/log/country/CountryKeyIndex.h"

namespace norvel::host {

struct CtyDatTables {
  // Each entity, and each continent one of its entries overrides.
  std::vector<Country> countries;
  // Every key, one after the other, in capitals: what the entries point into.
  std::string keys;
  std::vector<CountryKeyIndex::Entry> exactCalls, prefixes;
};

// Throws CountryFileError naming the line.
CtyDatTables readCtyDat(std::string_view text);

}  // namespace norvel::host
