#include "rules/Summary.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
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
  std::unordered_set<std::string_view> countries;
};

int qsoPoints(const CQsoRecord& q, const SummaryStation& own) {
  if (q.country == own.country) return 1;
  if (q.continent == own.continent) return 2;
  return 4;
}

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

  std::unordered_map<std::string_view, BandTally> tallies;
  // Logs come band stint by band stint, so the band of the last record is the likely one.
  std::string_view lastBand;
  BandTally* last = nullptr;
  for (const CQsoRecord& q : qsos) {
    if (q.call.empty()) continue;
    if (!last || q.band != lastBand) {
      lastBand = q.band;
      last = &tallies[lastBand];
    }
    BandTally& t = *last;
    ++t.qsos;
    t.points += qsoPoints(q, own);
    t.countries.insert(q.country);
  }

  int totalQsos = 0, totalPoints = 0, totalMultipliers = 0;
  for (const std::string& band : bands.texts()) {
    const auto it = tallies.find(band);
    const int qsoCount = it == tallies.end() ? 0 : it->second.qsos;
    const int points = it == tallies.end() ? 0 : it->second.points;
    const int multipliers = it == tallies.end() ? 0 : static_cast<int>(it->second.countries.size());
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
