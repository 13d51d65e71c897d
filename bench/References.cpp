#include "bench/References.h"

#include <algorithm>
#include <utility>

#include "text/Printf.h"

namespace norvel::bench {
namespace {

constexpr const char* kColumnHeads = "Band\tQSOs\tPoints\tDXCC\r\n";

std::string bandKey(const std::string& band) {
  return band.size() >= 20 ? band : std::string(20 - band.size(), '0') + band;
}

int points(const CQsoRecord& r, const std::string& ownCountry, const std::string& ownContinent) {
  if (r.country == ownCountry) return 1;
  if (r.continent == ownContinent) return 2;
  return 4;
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
    if (!r.call.empty()) total += points(r, ownCountry, ownContinent);
  }
  return total;
}

void LiteralStore::reset(const OwnStationArgs& own) {
  ownCountry_ = own.country;
  ownContinent_ = own.continent;
  bands_.clear();
  records_.clear();
}

void LiteralStore::add(const host::QsoCall& q) {
  if (std::find(bands_.begin(), bands_.end(), q.band) == bands_.end()) bands_.emplace_back(q.band);
  CQsoRecord record = recordOf(q);
  for (const auto& r : records_) {
    if (r.call == record.call && r.band == record.band) return;
  }
  records_.push_back(std::move(record));
}

void LiteralStore::remove(const char* call, const char* band) {
  for (auto at = records_.begin(); at != records_.end(); ++at) {
    if (at->call == call && at->band == band) {
      records_.erase(at);
      return;
    }
  }
}

std::string LiteralStore::summary() {
  for (std::size_t i = 0; i + 1 < bands_.size(); ++i) {
    for (std::size_t j = i + 1; j < bands_.size(); ++j) {
      if (bandKey(bands_[i]) < bandKey(bands_[j])) std::swap(bands_[i], bands_[j]);
    }
  }
  std::string out = kColumnHeads;
  int totalQsos = 0, totalPoints = 0, totalMultipliers = 0;
  for (const auto& band : bands_) {
    int qsos = 0, bandPoints = 0;
    std::vector<std::string> countries;
    for (const auto& r : records_) {
      if (r.band != band || r.call.empty()) continue;
      ++qsos;
      bandPoints += points(r, ownCountry_, ownContinent_);
      if (std::find(countries.begin(), countries.end(), r.country) == countries.end()) countries.push_back(r.country);
    }
    const int multipliers = static_cast<int>(countries.size());
    appendf(out, "%s\t %i\t %i\t %i\r\n", band.c_str(), qsos, bandPoints, multipliers);
    totalQsos += qsos;
    totalPoints += bandPoints;
    totalMultipliers += multipliers;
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
