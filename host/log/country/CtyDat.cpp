#include "host/log/country/CtyDat.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "text/Text.h"

namespace norvel::host {
namespace {

constexpr std::size_t kEntityFields = 8;  // name, CQ zone, ITU zone, continent, lat, long, UTC offset, prefix
constexpr std::size_t kContinentField = 3;
constexpr std::size_t kPrefixField = 7;

bool isContinent(std::string_view c) {
  static constexpr std::array<std::string_view, 7> kContinents{"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
  return std::find(kContinents.begin(), kContinents.end(), c) != kContinents.end();
}

// trimmed's work for kBlanks, without a search of them for each character.
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline std::string_view trimmedBlanks(std::string_view s) {
  std::size_t first = 0, end = s.size();
  while (first < end && isBlank(s[first])) ++first;
  while (end > first && isBlank(s[end - 1])) --end;
  return s.substr(first, end - first);
}

// (CQ zone) [ITU zone] <lat/long> {continent} ~UTC offset~
inline bool isOverrideOpen(char c) { return c == '(' || c == '[' || c == '<' || c == '{' || c == '~'; }
inline char overrideClose(char open) {
  switch (open) {
    case '(': return ')';
    case '[': return ']';
    case '<': return '>';
    case '{': return '}';
    default: return open;
  }
}

// Walks the file in place, each entity and entry straight into the tables.
class Parser {
 public:
  Parser(std::string_view text, CtyDatTables& tables) : text_(text), tables_(tables) {}

  void run() {
    std::size_t entities = 0;
    for (std::size_t pos = 0; (pos = text_.find_first_not_of(kBlanks, pos)) != std::string_view::npos; ++entities) {
      pos = entity(pos);
    }
    if (entities == 0) fail(0, "no entities: this is not a country file in the cty.dat format");
  }

 private:
  struct Entity {
    Country country;
    std::uint32_t index;
    // The continents its entries override, with the countries made for them: a handful.
    std::vector<std::pair<std::string_view, std::uint32_t>> overridden;
  };

  // The entity line at pos and its entries; returns where the next entity starts.
  std::size_t entity(std::size_t pos) {
    const std::size_t entityAt = pos;
    std::array<std::string_view, kEntityFields> fields;
    for (auto& field : fields) {
      const std::size_t colon = text_.find(':', pos);
      const std::string_view raw = text_.substr(pos, colon == std::string_view::npos ? colon : colon - pos);
      if (colon == std::string_view::npos || raw.find(';') != std::string_view::npos ||
          raw.find('\n') != std::string_view::npos) {
        fail(entityAt, "an entity line needs eight fields, each ended by ':'");
      }
      field = trimmed(raw);
      pos = colon + 1;
    }
    Country country{std::string(fields[kPrefixField]), std::string(fields[kContinentField])};
    // A leading '*' marks an entity that counts for some awards only; it is no part of the prefix.
    if (!country.prefix.empty() && country.prefix.front() == '*') {
      country.prefix.erase(0, 1);
      country.waeOnly = true;
    }
    if (country.prefix.empty()) fail(entityAt, "the entity has no primary prefix");
    if (!isContinent(country.continent)) fail(entityAt, "\"" + country.continent + "\" is not a continent");

    const std::size_t end = text_.find(';', pos);
    if (end == std::string_view::npos) {
      fail(entityAt, "the prefixes of " + std::string(fields[0]) + " are not ended by ';'");
    }
    Entity entity{country, addCountry(country), {}};
    while (pos < end) {
      // Entries are a few characters long: a loop finds their end sooner than a call would.
      std::size_t comma = pos;
      while (comma < end && text_[comma] != ',') ++comma;
      alias(pos, text_.substr(pos, comma - pos), entity);
      pos = comma + 1;
    }
    return end + 1;
  }

  std::uint32_t addCountry(Country country) {
    tables_.countries.push_back(std::move(country));
    return static_cast<std::uint32_t>(tables_.countries.size() - 1);
  }

  void addKey(bool exact, std::string_view key, std::uint32_t country) {
    const auto at = static_cast<std::uint32_t>(tables_.keys.size());
    tables_.keys.append(key);
    // The file's own keys are upper case already.
    for (char& c : std::span(tables_.keys).subspan(at)) c = asciiUpper(c);
    const std::string_view copied = std::string_view(tables_.keys).substr(at);
    (exact ? tables_.exactCalls : tables_.prefixes)
        .push_back({at, static_cast<std::uint32_t>(key.size()), country, CountryKeyIndex::hashOf(copied)});
  }

  // One entry of an entity's list: [=]CALL-OR-PREFIX, then optional (CQ zone) [ITU zone]
  // <lat/long> {continent} ~UTC offset~ overrides; only the continent matters for scoring.
  // Its characters are looked at by hand: the library's searches are calls, each longer than
  // these few characters.
  void alias(std::size_t at, std::string_view raw, Entity& entity) {
    std::string_view entry = trimmedBlanks(raw);
    if (entry.empty()) return;
    at += static_cast<std::size_t>(entry.data() - raw.data());  // so that the line named is the entry's own
    const bool exact = entry.front() == '=';
    if (exact) entry.remove_prefix(1);
    std::size_t overrides = 0;
    while (overrides < entry.size() && !isOverrideOpen(entry[overrides])) ++overrides;
    std::string_view continent;
    for (std::size_t pos = overrides; pos < entry.size();) {
      const char open = entry[pos];
      if (!isOverrideOpen(open)) fail(at, "\"" + std::string(entry) + "\" has text after its overrides");
      const char close = overrideClose(open);
      std::size_t closeAt = pos + 1;
      while (closeAt < entry.size() && entry[closeAt] != close) ++closeAt;
      if (closeAt == entry.size()) fail(at, "\"" + std::string(entry) + "\" has an override that is not closed");
      if (open == '{') {
        continent = entry.substr(pos + 1, closeAt - pos - 1);
        if (!isContinent(continent)) fail(at, "\"" + std::string(continent) + "\" is not a continent");
      }
      pos = closeAt + 1;
    }
    const std::string_view key = trimmedBlanks(entry.substr(0, overrides));
    if (key.empty()) fail(at, "an entry of " + entity.country.prefix + " has no prefix");
    addKey(exact, key, continent.empty() ? entity.index : countryOf(entity, continent));
  }

  std::uint32_t countryOf(Entity& entity, std::string_view continent) {
    if (continent == entity.country.continent) return entity.index;
    for (const auto& [overridden, index] : entity.overridden) {
      if (overridden == continent) return index;
    }
    Country country = entity.country;
    country.continent = std::string(continent);
    entity.overridden.emplace_back(continent, addCountry(std::move(country)));
    return entity.overridden.back().second;
  }

  [[noreturn]] void fail(std::size_t at, const std::string& what) const {
    const auto line = 1 + std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    throw CountryFileError("line " + std::to_string(line) + ": " + what);
  }

  std::string_view text_;
  CtyDatTables& tables_;
};

}  // namespace

CtyDatTables readCtyDat(std::string_view text) {
  // Offsets into the keys are 32 bits wide; a real country file is a few hundred kilobytes.
  if (text.size() >= CountryKeyIndex::kNone) throw CountryFileError("the country file is too large");
  CtyDatTables tables;
  // Keys are parts of the text: reserved once, the pages never written are never touched.
  tables.keys.reserve(text.size());
  // Debian's file has an entry for every dozen bytes; reserved beyond what is used, the
  // pages are never touched, where each growth would copy and touch them all again.
  tables.exactCalls.reserve(text.size() / 8);
  tables.prefixes.reserve(text.size() / 8);
  Parser(text, tables).run();
  return tables;
}

}  // namespace norvel::host
