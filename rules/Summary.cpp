#include "rules/Summary.h"

#include <string_view>
#include <utility>

#include "text/Printf.h"

namespace norvel {
namespace {

constexpr std::size_t kBandKeyWidth = 20;
constexpr const char* kCredit = "Scored by the NORVEL PSK125 plug-in";

// Band texts compare as numbers of up to twenty characters: "160" above "80", "3.5" below "28".
std::string bandKey(const std::string& band) {
  if (band.size() >= kBandKeyWidth) return band;
  return std::string(kBandKeyWidth - band.size(), '0') + band;
}

struct BandTally {
  int qsos = 0;
  int points = 0;
  int multipliers = 0;
};

}  // namespace

void sortBands(CBandList& bands) {
  // This exchange sort is kept as it is, not replaced by std::sort: bands such as "7" and
  // "07" share a key, and their order must come out the same as the host has always shown it.
  std::vector<std::string>& texts = bands.textsForReordering();
  std::vector<std::string> keys;
  keys.reserve(texts.size());
  for (const auto& t : texts) keys.push_back(bandKey(t));
  for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      if (keys[i] < keys[j]) {
        std::swap(keys[i], keys[j]);
        std::swap(texts[i], texts[j]);
      }
    }
  }
}

Score summarize(CBandList& bands, const CQsoArray& qsos, const SummaryStation& own, bool withCredit) {
  Score result;
  std::string& out = result.text;
  appendf(out, "   NORVEL WW DX CONTEST  %s \r\n      Contestant: %s\r\nBand\tQSOs\tPoints\tDXCC\r\n",
          own.yearText.c_str(), own.call.c_str());

  sortBands(bands);

  // The store names each band, country and continent of the run by a number, so the count
  // compares numbers: the own station's, or none when no QSO brought its text.
  std::vector<BandTally> tallies(qsos.bandNumbers());
  const CQsoArray::Id ownCountry = qsos.countryNumber(own.country);
  const CQsoArray::Id ownContinent = qsos.continentNumber(own.continent);
  qsos.forEachScoredGroup([&](CQsoArray::Id band, CQsoArray::Id country, CQsoArray::Id continent, std::size_t n) {
    BandTally& t = tallies[band];
    const int count = static_cast<int>(n);
    t.qsos += count;
    t.points += count * (country == ownCountry ? 1 : continent == ownContinent ? 2 : 4);
  });
  qsos.forEachCountryOnBand([&](CQsoArray::Id band, std::size_t withCall) {
    if (withCall > 0) ++tallies[band].multipliers;
  });

  int totalQsos = 0, totalPoints = 0, totalMultipliers = 0;
  for (const std::string& band : bands.texts()) {
    const CQsoArray::Id number = qsos.bandNumber(band);
    const BandTally t = number == CQsoArray::kNone ? BandTally{} : tallies[number];
    const int qsoCount = t.qsos, points = t.points, multipliers = t.multipliers;
    appendf(out, "%s\t %i\t %i\t %i\r\n", band.c_str(), qsoCount, points, multipliers);
    totalQsos += qsoCount;
    totalPoints += points;
    totalMultipliers += multipliers;
  }

  result.score = totalPoints + totalMultipliers;
  appendf(out, "Total\t %i\t %i\t %i\r\nScore = %i + %i = %i \r\n", totalQsos, totalPoints, totalMultipliers,
          totalPoints, totalMultipliers, result.score);
  if (withCredit) {
    out += "\r\n";
    out += kCredit;
  }
  return result;
}

}  // namespace norvel
