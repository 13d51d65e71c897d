/*
 * Gives WAE-only countries that count the prefix of the DXCC entity sharing their number in
 * cty.csv. The whole text is read into entities before a country is changed, so a bad line throws
 * with the countries as they were. The entities hold views into the text, which must stay in place
 * until the fold ends. A country for which no match is found keeps its prefix and its mark.
 */
#include "host/log/country/CtyCsvFold.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "text/Text.h"

namespace norvel::host {
namespace {

// A line of cty.csv: primary prefix (with its '*'), name, DXCC number, continent, ..., prefixes;
struct CsvEntity {
  std::string_view prefix;  // without the '*'
  std::string_view number;
  bool waeOnly = false;
};

constexpr std::size_t kCsvCells = 10;

std::optional<CsvEntity> csvEntity(std::string_view line) {
  std::array<std::string_view, 3> first;
  std::size_t cells = 0;
  for (std::size_t pos = 0;; ++cells) {
    const std::size_t comma = line.find(',', pos);
    // At the last cell comma is npos, and substr cuts the huge length to the end of the line.
    if (cells < first.size()) first[cells] = trimmed(line.substr(pos, comma - pos));
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  // cells is the index of the last cell, so nine commas give 9 + 1 = 10 cells, just enough.
  if (cells + 1 < kCsvCells || first[0].empty() || first[2].empty()) return std::nullopt;
  const bool star = first[0].front() == '*';
  return CsvEntity{star ? first[0].substr(1) : first[0], first[2], star};
}

std::vector<CsvEntity> csvEntities(std::string_view ctyCsv) {
  std::vector<CsvEntity> entities;
  entities.reserve(512);
  std::size_t lineNumber = 0;
  for (std::size_t pos = 0; pos < ctyCsv.size();) {
    const std::size_t end = std::min(ctyCsv.find('\n', pos), ctyCsv.size());
    const std::string_view line = trimmed(ctyCsv.substr(pos, end - pos));
    pos = end + 1;
    // Counted before the blank check, so the message names the line as it stands in the file.
    ++lineNumber;
    if (line.empty()) continue;
    const std::optional<CsvEntity> entity = csvEntity(line);
    if (!entity) {
      throw CountryFileError("line " + std::to_string(lineNumber) +
                             ": not a line of cty.csv (prefix, name, DXCC number, continent, ...)");
    }
    entities.push_back(*entity);
  }
  return entities;
}

// A few hundred lines and a few dozen WAE-only countries: a search of the lines beats a map
// made for it. Where a prefix or a number is listed twice, the first line counts.
const std::string_view* dxccPrefixOf(const std::vector<CsvEntity>& entities, std::string_view waePrefix) {
  const auto wae = std::find_if(entities.begin(), entities.end(), [&](const CsvEntity& e) { return e.prefix == waePrefix; });
  if (wae == entities.end()) return nullptr;
  const auto dxcc = std::find_if(entities.begin(), entities.end(),
                                 [&](const CsvEntity& e) { return !e.waeOnly && e.number == wae->number; });
  return dxcc == entities.end() ? nullptr : &dxcc->prefix;
}

}  // namespace

std::size_t foldWaeIntoDxcc(std::vector<Country>& countries, const std::vector<bool>& counts, std::string_view ctyCsv) {
  const std::vector<CsvEntity> entities = csvEntities(ctyCsv);
  std::vector<std::string> foldedPrefixes;
  for (std::size_t i = 0; i < countries.size(); ++i) {
    Country& c = countries[i];
    if (!c.waeOnly || !counts[i]) continue;
    const std::string_view* target = dxccPrefixOf(entities, c.prefix);
    if (!target) continue;
    // A continent override makes a second Country with the same prefix: IT9 in EU and in AF are
    // both folded but count once. The test needs the old prefix, so it comes before the change
    // below.
    if (std::find(foldedPrefixes.begin(), foldedPrefixes.end(), c.prefix) == foldedPrefixes.end()) {
      foldedPrefixes.push_back(c.prefix);
    }
    c.prefix = std::string(*target);
    // With the mark gone, a second fold passes this country over.
    c.waeOnly = false;
  }
  return foldedPrefixes.size();
}

}  // namespace norvel::host
