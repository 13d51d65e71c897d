/*
 * Works out which countries were worked on which bands and shows the result as a text table or as
 * JSON. multMatrix does the counting once; multTable and toJson only read its matrix, and both
 * take the list of missing bands from stillMissing. All the per-band lists in the matrix share the
 * index of its bands, so the bands must be complete before anything is counted against them.
 */
#include "host/show/Mults.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "host/play/ContestChecks.h"
#include "host/show/Rates.h"
#include "text/Quantity.h"

namespace norvel::host::mults {
namespace {

// Cuts off what goes beyond 159 characters, so it is meant for single cells and short lines.
std::string printed(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// A QSO the summary counts a multiplier for: its country's first on the band, or one of
// those without a country, which the plug-in counts together and never answers as new.
bool bringsMultiplier(const Qso& q) {
  // A QSO without a country counts only if it has a call and is no duplicate.
  return q.callStatus == kNewMultiplier || (q.country.empty() && !q.call.empty() && q.callStatus != kDuplicate);
}

}  // namespace

MultMatrix multMatrix(const PlayedList& played) {
  // The sets count a country once per band however often it comes up, and the map puts the
  // countries in order of name.
  std::map<std::string, std::set<std::string>, std::less<>> worked;
  std::set<std::string> withoutCountry;
  std::vector<std::string> otherBands;
  for (const Qso& q : played) {
    if (!bringsMultiplier(q)) continue;
    const std::string band = rates::bandColumn(q.band);
    if (q.country.empty()) {
      withoutCountry.insert(band);
    } else {
      worked[std::string(q.country)].insert(band);
    }
    if (!isContestBand(band) && std::find(otherBands.begin(), otherBands.end(), band) == otherBands.end())
      otherBands.push_back(band);
  }
  MultMatrix m;
  // The contest's bands come first and are there even when nothing was worked on them; bands
  // outside it follow only if they brought a multiplier.
  for (std::string_view band : kContestBands) m.bands.emplace_back(band);
  const std::vector<std::string_view> others(otherBands.begin(), otherBands.end());
  // The test keeps a contest band from getting a second column should bandColumns return it as
  // well.
  for (const std::string& band : rates::bandColumns(others))
    if (!isContestBand(band)) m.bands.push_back(band);
  m.perBand.assign(m.bands.size(), 0);
  for (std::size_t i = 0; i < m.bands.size(); ++i) {
    m.withoutCountry.push_back(withoutCountry.count(m.bands[i]) != 0);
    // The QSOs without a country give one multiplier per band, however many there are. Two of them
    // on one band and one country worked on two bands make a total of 1 + 2 = 3.
    m.perBand[i] += m.withoutCountry.back() ? 1 : 0;
    m.total += m.withoutCountry.back() ? 1 : 0;
  }
  for (const auto& [country, bands] : worked) {
    CountryRow row{country, std::vector<bool>(m.bands.size()), {}};
    for (std::size_t i = 0; i < m.bands.size(); ++i) {
      row.worked[i] = bands.count(m.bands[i]) != 0;
      if (row.worked[i]) {
        ++m.perBand[i];
        ++m.total;
      } else if (isContestBand(m.bands[i])) {
        // Only contest bands can be missing; on any other band an unworked country is no gap.
        row.missing.push_back(m.bands[i]);
      }
    }
    m.countries.push_back(std::move(row));
  }
  return m;
}

// The rows with the most missing bands come first, and the stable sort keeps those with equally
// many in order of name. The pointers lead into matrix, which must outlive them.
std::vector<const CountryRow*> stillMissing(const MultMatrix& matrix) {
  std::vector<const CountryRow*> rows;
  for (const CountryRow& row : matrix.countries)
    if (!row.missing.empty()) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CountryRow* a, const CountryRow* b) { return a->missing.size() > b->missing.size(); });
  return rows;
}

std::string multTable(const MultMatrix& m) {
  const auto bandsWithout = std::count(m.withoutCountry.begin(), m.withoutCountry.end(), true);
  const std::string without = "the QSOs without a country on " + quantity(bandsWithout, "band");
  const std::string countries = " in " + quantity(static_cast<long long>(m.countries.size()), "country", "countries");
  std::string text = "Multipliers: " + std::to_string(m.total);
  // The sentence has three forms: countries alone, QSOs without a country alone, or both joined by
  // "and".
  if (bandsWithout == 0) {
    text += countries + "\n";
  } else {
    text += (m.countries.empty() ? ", " : countries + " and ") + without + "\n";
  }
  // Padded to ten characters like the names in the rows below, so that the band columns line up.
  text += "Country   ";
  for (const std::string& band : m.bands) text += printed("%5s", band.c_str());
  text += "\n";
  const auto addRow = [&text](const std::string& name, const std::vector<bool>& worked) {
    text += printed("%-10s", name.c_str());
    for (bool on : worked) text += printed("%5s", on ? "x" : ".");
    text += "\n";
  };
  for (const CountryRow& country : m.countries) addRow(country.country, country.worked);
  if (bandsWithout > 0) addRow("no country", m.withoutCountry);
  text += "Total     ";
  for (int count : m.perBand) text += printed("%5d", count);
  text += "\n\n";
  const std::vector<const CountryRow*> missing = stillMissing(m);
  text += "Still to work: " + quantity(static_cast<long long>(missing.size()), "country", "countries") + "\n";
  for (const CountryRow* row : missing) {
    std::string bands;
    for (const std::string& band : row->missing) bands += " " + band;
    // The bands are added after the formatted part, so a long list is not cut by the buffer of
    // printed.
    text += printed("  %-10s%zu:", row->country.c_str(), row->missing.size()) + bands + "\n";
  }
  return text;
}

// The containers are made as object or array from the start, so an empty matrix gives {} and []
// rather than null.
nlohmann::ordered_json toJson(const MultMatrix& m) {
  nlohmann::ordered_json countries = nlohmann::ordered_json::object();
  for (const CountryRow& row : m.countries) {
    nlohmann::ordered_json bands = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < m.bands.size(); ++i)
      if (row.worked[i]) bands.push_back(m.bands[i]);
    countries[row.country] = bands;
  }
  nlohmann::ordered_json perBand = nlohmann::ordered_json::object();
  // Bands with a count of 0 are written too, unlike in the lists of worked bands.
  for (std::size_t i = 0; i < m.bands.size(); ++i) perBand[m.bands[i]] = m.perBand[i];
  nlohmann::ordered_json missing = nlohmann::ordered_json::array();
  for (const CountryRow* row : stillMissing(m)) missing.push_back({{"country", row->country}, {"bands", row->missing}});
  nlohmann::ordered_json without = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < m.bands.size(); ++i)
    if (m.withoutCountry[i]) without.push_back(m.bands[i]);
  // The library reads a list of pairs that each begin with a string as an object. One entry
  // without such a name would turn the whole into an array.
  return {{"total", m.total},
          {"by_band", perBand},
          {"countries", countries},
          {"without_country", without},
          {"missing", missing}};
}

}  // namespace norvel::host::mults
