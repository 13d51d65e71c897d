#include "host/show/Mults.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "host/show/Rates.h"

namespace norvel::host::mults {
namespace {

std::string printed(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

bool isContestBand(const std::string& band) {
  return std::find(std::begin(kContestBands), std::end(kContestBands), band) !=
         std::end(kContestBands);
}

}  // namespace

MultMatrix multMatrix(const PlayedList& played) {
  std::map<std::string, std::set<std::string>, std::less<>> worked;
  std::vector<std::string> otherBands;
  for (const Qso& q : played) {
    if (q.callStatus != kNewMultiplier) continue;
    const std::string band = rates::bandColumn(q.band);
    worked[std::string(q.country)].insert(band);
    if (!isContestBand(band) && std::find(otherBands.begin(), otherBands.end(), band) == otherBands.end())
      otherBands.push_back(band);
  }
  MultMatrix m;
  for (std::string_view band : kContestBands) m.bands.emplace_back(band);
  const std::vector<std::string_view> others(otherBands.begin(), otherBands.end());
  for (const std::string& band : rates::bandColumns(others))
    if (!isContestBand(band)) m.bands.push_back(band);
  m.perBand.assign(m.bands.size(), 0);
  for (const auto& [country, bands] : worked) {
    CountryRow row{country, std::vector<bool>(m.bands.size()), {}};
    for (std::size_t i = 0; i < m.bands.size(); ++i) {
      row.worked[i] = bands.count(m.bands[i]) != 0;
      if (row.worked[i]) {
        ++m.perBand[i];
        ++m.total;
      } else if (isContestBand(m.bands[i])) {
        row.missing.push_back(m.bands[i]);
      }
    }
    m.countries.push_back(std::move(row));
  }
  return m;
}

std::vector<const CountryRow*> stillMissing(const MultMatrix& matrix) {
  std::vector<const CountryRow*> rows;
  for (const CountryRow& row : matrix.countries)
    if (!row.missing.empty()) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CountryRow* a, const CountryRow* b) { return a->missing.size() > b->missing.size(); });
  return rows;
}

std::string multTable(const MultMatrix& m) {
  std::string text = printed("Multipliers: %d in %zu countries\n", m.total, m.countries.size());
  text += "Country   ";
  for (const std::string& band : m.bands) text += printed("%5s", band.c_str());
  text += "\n";
  for (const CountryRow& row : m.countries) {
    text += printed("%-10s", row.country.c_str());
    for (bool on : row.worked) text += printed("%5s", on ? "x" : ".");
    text += "\n";
  }
  text += "Total     ";
  for (int count : m.perBand) text += printed("%5d", count);
  text += "\n\n";
  const std::vector<const CountryRow*> missing = stillMissing(m);
  text += printed("Still to work: %zu countries\n", missing.size());
  for (const CountryRow* row : missing) {
    std::string bands;
    for (const std::string& band : row->missing) bands += " " + band;
    text += printed("  %-10s%zu:", row->country.c_str(), row->missing.size()) + bands + "\n";
  }
  return text;
}

nlohmann::ordered_json toJson(const MultMatrix& m) {
  nlohmann::ordered_json countries = nlohmann::ordered_json::object();
  for (const CountryRow& row : m.countries) {
    nlohmann::ordered_json bands = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < m.bands.size(); ++i)
      if (row.worked[i]) bands.push_back(m.bands[i]);
    countries[row.country] = bands;
  }
  nlohmann::ordered_json perBand = nlohmann::ordered_json::object();
  for (std::size_t i = 0; i < m.bands.size(); ++i) perBand[m.bands[i]] = m.perBand[i];
  nlohmann::ordered_json missing = nlohmann::ordered_json::array();
  for (const CountryRow* row : stillMissing(m)) missing.push_back({{"country", row->country}, {"bands", row->missing}});
  return {{"total", m.total}, {"by_band", perBand}, {"countries", countries}, {"missing", missing}};
}

}  // namespace norvel::host::mults
