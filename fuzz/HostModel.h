// What the plug-in should know after a sequence of host calls, its store kept the plain way
// (a vector searched from the start) so that it can be held against the plug-in's indexed
// store and its answers.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "tests/support/PlainStore.h"

namespace norvel::fuzz {

inline bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

struct HostModel {
  std::string ownCall, ownCountry, ownContinent;
  int reportMode = 0;
  testing::PlainStore store;

  void reset(std::string call, std::string country, std::string continent, int mode) {
    ownCall = std::move(call);
    ownCountry = std::move(country);
    ownContinent = std::move(continent);
    reportMode = mode;
    store.clear();
  }

  // A band the host left out is null here, an empty one is "".
  int checkCall(std::string_view call, std::string_view country, const char* band, const char* comparison) const {
    if (band && comparison && !sameIgnoringAsciiCase(band, comparison)) return 4;
    if (country.empty()) return 1;
    const std::string_view onBand = band ? band : "";
    if (store.find(call, onBand)) return 0;
    return store.hasCountryOnBand(onBand, country) ? 1 : 2;
  }

  static bool validExchange(std::string_view e) {
    return (e.size() == 3 || e.size() == 4) &&
           std::all_of(e.begin(), e.end(), [](char c) { return c >= '0' && c <= '9'; }) && e != "599";
  }

  testing::BandTally tally(const std::string& band) const { return store.tally(band, ownCountry, ownContinent); }
};

}  // namespace norvel::fuzz
