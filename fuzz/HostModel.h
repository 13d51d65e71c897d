// What the plug-in should know after a sequence of host calls, kept the plain way (a
// vector searched from the start) so that it can be held against the plug-in's indexed
// store and its answers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvel::fuzz {

struct ModelQso {
  std::string call, band, country, continent;
};

struct BandTally {
  int qsos = 0, points = 0, multipliers = 0;
};

inline bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

struct HostModel {
  std::string ownCall, ownCountry, ownContinent;
  int reportMode = 0;
  std::vector<ModelQso> qsos;       // in order of first addition
  std::vector<std::string> bands;   // distinct, in order of first appearance

  void reset(std::string call, std::string country, std::string continent, int mode) {
    ownCall = std::move(call);
    ownCountry = std::move(country);
    ownContinent = std::move(continent);
    reportMode = mode;
    qsos.clear();
    bands.clear();
  }

  std::ptrdiff_t indexOf(std::string_view call, std::string_view band) const {
    for (std::size_t i = 0; i < qsos.size(); ++i) {
      if (qsos[i].call == call && qsos[i].band == band) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  }

  void add(ModelQso q) {
    if (std::find(bands.begin(), bands.end(), q.band) == bands.end()) bands.push_back(q.band);
    if (indexOf(q.call, q.band) < 0) qsos.push_back(std::move(q));
  }

  void remove(std::string_view call, std::string_view band) {
    const auto at = indexOf(call, band);
    if (at >= 0) qsos.erase(qsos.begin() + at);
  }

  // A band the host left out is null here, an empty one is "".
  int checkCall(std::string_view call, std::string_view country, const char* band, const char* comparison) const {
    if (band && comparison && !sameIgnoringAsciiCase(band, comparison)) return 4;
    if (country.empty()) return 1;
    const std::string_view onBand = band ? band : "";
    if (indexOf(call, onBand) >= 0) return 0;
    for (const ModelQso& q : qsos) {
      if (q.band == onBand && q.country == country) return 1;
    }
    return 2;
  }

  static bool validExchange(std::string_view e) {
    return (e.size() == 3 || e.size() == 4) &&
           std::all_of(e.begin(), e.end(), [](char c) { return c >= '0' && c <= '9'; }) && e != "599";
  }

  BandTally tally(const std::string& band) const {
    BandTally t;
    std::vector<std::string_view> countries;
    for (const ModelQso& q : qsos) {
      if (q.band != band || q.call.empty()) continue;
      ++t.qsos;
      t.points += q.country == ownCountry ? 1 : q.continent == ownContinent ? 2 : 4;
      if (std::find(countries.begin(), countries.end(), q.country) == countries.end()) {
        countries.push_back(q.country);
      }
    }
    t.multipliers = static_cast<int>(countries.size());
    return t;
  }
};

}  // namespace norvel::fuzz
