#include "bench/References.h"

#include <utility>

#include "text/Printf.h"

namespace norvel::bench {
namespace {

constexpr const char* kColumnHeads = "Band\tQSOs\tPoints\tDXCC\r\n";

std::string bandKey(const std::string& band) {
  return band.size() >= 20 ? band : std::string(20 - band.size(), '0') + band;
}

}  // namespace

void copyInto(CQsoRecord& r, const host::QsoCall& q) {
  r.call = q.call;
  r.country = q.country;
  r.continent = q.continent;
  r.band = q.band;
  r.mode = q.mode;
  r.rcvdReport = q.rcvdReport;
  r.sentReport = q.sentReport;
  r.rcvdExchange = q.rcvdExchange;
  r.sentExchange = q.sentExchange;
  r.frequencyKHz = kiloHertz(q.frequencyHz);
  r.time = *q.time;
}

CQsoRecord recordOf(const host::QsoCall& q) {
  CQsoRecord r;
  copyInto(r, q);
  return r;
}

int FloorRescore::run(const GeneratedLog& log) {
  records_.clear();  // keeps its capacity, as a store reused from run to run would
  // Built in place: not even a move between building a record and keeping it.
  for (const auto& q : log.calls()) copyInto(records_.emplace_back(), q);
  const std::string ownCountry = GeneratedLog::kOwn.country, ownContinent = GeneratedLog::kOwn.continent;
  int total = 0;
  for (const auto& r : records_) {
    if (!r.call.empty()) total += testing::plainPoints(r, ownCountry, ownContinent);
  }
  return total;
}

void LiteralStore::reset(const OwnStationArgs& own) {
  ownCountry_ = own.country;
  ownContinent_ = own.continent;
  store_.clear();
}

void LiteralStore::add(const host::QsoCall& q) { store_.add(recordOf(q)); }

void LiteralStore::remove(const char* call, const char* band) { store_.remove(call, band); }

std::string LiteralStore::summary() {
  std::vector<std::string>& bands = store_.bands;
  for (std::size_t i = 0; i + 1 < bands.size(); ++i) {
    for (std::size_t j = i + 1; j < bands.size(); ++j) {
      if (bandKey(bands[i]) < bandKey(bands[j])) std::swap(bands[i], bands[j]);
    }
  }
  std::string out = kColumnHeads;
  int totalQsos = 0, totalPoints = 0, totalMultipliers = 0;
  for (const auto& band : bands) {
    const testing::BandTally t = store_.tally(band, ownCountry_, ownContinent_);
    appendf(out, "%s\t %i\t %i\t %i\r\n", band.c_str(), t.qsos, t.points, t.multipliers);
    totalQsos += t.qsos;
    totalPoints += t.points;
    totalMultipliers += t.multipliers;
  }
  const int score = totalPoints + totalMultipliers;
  appendf(out, "Total\t %i\t %i\t %i\r\nScore = %i + %i = %i \r\n", totalQsos, totalPoints, totalMultipliers,
          totalPoints, totalMultipliers, score);
  return out;
}

std::string scoredPart(const std::string& summary) {
  const auto from = summary.find(kColumnHeads);
  if (from == std::string::npos) return {};
  const auto scoreLine = summary.find("Score = ", from);
  const auto end = scoreLine == std::string::npos ? std::string::npos : summary.find("\r\n", scoreLine);
  return end == std::string::npos ? std::string() : summary.substr(from, end + 2 - from);
}

}  // namespace norvel::bench
