// What is still to be worked: the multipliers by country and band, as the plug-in counted
// them (a QSO it answered "new multiplier" for, and the QSOs without a country, which count
// together as one on each band), and for each country worked the contest bands where it is
// still missing.
#pragma once

#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/log/QsoList.h"
#include "host/play/PlayedList.h"

namespace norvel::host::mults {

struct CountryRow {
  std::string country;
  std::vector<bool> worked;          // by MultMatrix::bands
  std::vector<std::string> missing;  // the contest bands not worked, longest wavelength first
};

struct MultMatrix {
  std::vector<std::string> bands;       // the contest bands, then others with a multiplier
  std::vector<CountryRow> countries;    // by country
  std::vector<bool> withoutCountry;     // by bands: the multiplier of the QSOs without a country
  std::vector<int> perBand;             // multipliers by bands
  int total = 0;
};

// From the QSOs as played, with the plug-in's answers. O(n log n): a live run may call it
// after each QSO.
MultMatrix multMatrix(const PlayedList& played);

// The countries with a band still missing: the most bands missing first, then by country.
std::vector<const CountryRow*> stillMissing(const MultMatrix& matrix);

// The matrix (x worked, . not) and the list of what is missing, for a terminal.
std::string multTable(const MultMatrix& matrix);
nlohmann::ordered_json toJson(const MultMatrix& matrix);

}  // namespace norvel::host::mults
