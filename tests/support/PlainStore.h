// The QSO store the plain way: records by value in a vector searched from the start, the
// bands in a list in order of first appearance. The store's model test, the entry-point
// fuzzer and the benchmark hold the plug-in's indexed store against it.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/QsoRecord.h"

namespace norvel::testing {

inline int plainPoints(const CQsoRecord& q, std::string_view ownCountry, std::string_view ownContinent) {
  if (q.country == ownCountry) return 1;
  if (q.continent == ownContinent) return 2;
  return 4;
}

struct BandTally {
  int qsos = 0, points = 0, multipliers = 0;
};

struct PlainStore {
  std::vector<CQsoRecord> records;  // in order of first addition
  std::vector<std::string> bands;   // distinct, in order of first appearance

  void clear() {
    records.clear();
    bands.clear();
  }

  const CQsoRecord* find(std::string_view call, std::string_view band) const {
    for (const CQsoRecord& r : records) {
      if (r.call == call && r.band == band) return &r;
    }
    return nullptr;
  }

  // The band is listed either way; the record is kept only when its call and band are new.
  bool add(CQsoRecord record) {
    if (std::find(bands.begin(), bands.end(), record.band) == bands.end()) bands.push_back(record.band);
    if (find(record.call, record.band)) return false;
    records.push_back(std::move(record));
    return true;
  }

  bool remove(std::string_view call, std::string_view band) {
    const auto at = std::find_if(records.begin(), records.end(),
                                 [&](const CQsoRecord& r) { return r.call == call && r.band == band; });
    if (at == records.end()) return false;
    records.erase(at);
    return true;
  }

  bool hasCountryOnBand(std::string_view band, std::string_view country) const {
    return std::any_of(records.begin(), records.end(),
                       [&](const CQsoRecord& r) { return r.band == band && r.country == country; });
  }

  // The band's line of the summary: the QSOs that have a call, their points, their countries.
  BandTally tally(std::string_view band, std::string_view ownCountry, std::string_view ownContinent) const {
    BandTally t;
    std::vector<std::string_view> countries;
    for (const CQsoRecord& r : records) {
      if (r.band != band || r.call.empty()) continue;
      ++t.qsos;
      t.points += plainPoints(r, ownCountry, ownContinent);
      if (std::find(countries.begin(), countries.end(), r.country) == countries.end()) countries.push_back(r.country);
    }
    t.multipliers = static_cast<int>(countries.size());
    return t;
  }
};

}  // namespace norvel::testing
