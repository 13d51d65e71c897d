#include "host/log/country/CountryFile.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <vector>

#include "host/os/TextFile.h"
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

// Suffixes that say how the station operates, not where.
bool isOperatingSuffix(std::string_view part) {
  static constexpr std::array<std::string_view, 5> kSuffixes{"P", "M", "A", "QRP", "LH"};
  return std::find(kSuffixes.begin(), kSuffixes.end(), part) != kSuffixes.end();
}

std::vector<std::string_view> splitParts(std::string_view call) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (pos <= call.size()) {
    const std::size_t slash = std::min(call.find('/', pos), call.size());
    if (slash > pos) parts.push_back(call.substr(pos, slash - pos));
    pos = slash + 1;
  }
  return parts;
}

// UA3XYZ with area 9 reads as UA9XYZ: the last digit before the suffix letters is the area.
std::string withCallArea(std::string_view call, char area) {
  std::string moved(call);
  const auto digit = moved.find_last_of("0123456789");
  if (digit != std::string::npos) moved[digit] = area;
  return moved;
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

// Walks the file in place; add(exact, key, country) is called for each entry, its country
// the index of a country made by addCountry(Country).
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  template <class AddCountry, class Add>
  void run(AddCountry addCountry, Add add) {
    std::size_t entities = 0;
    std::size_t pos = 0;
    while ((pos = text_.find_first_not_of(kBlanks, pos)) != std::string_view::npos) {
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
      if (!isContinent(country.continent)) {
        fail(entityAt, "\"" + country.continent + "\" is not a continent");
      }

      const std::size_t end = text_.find(';', pos);
      if (end == std::string_view::npos) {
        fail(entityAt, "the prefixes of " + std::string(fields[0]) + " are not ended by ';'");
      }
      Entity entity{country, addCountry(country), {}};
      while (pos < end) {
        // Entries are a few characters long: a loop finds their end sooner than a call would.
        std::size_t comma = pos;
        while (comma < end && text_[comma] != ',') ++comma;
        alias(pos, text_.substr(pos, comma - pos), entity, addCountry, add);
        pos = comma + 1;
      }
      pos = end + 1;
      ++entities;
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

  // One entry of an entity's list: [=]CALL-OR-PREFIX, then optional (CQ zone) [ITU zone]
  // <lat/long> {continent} ~UTC offset~ overrides; only the continent matters for scoring.
  // Its characters are looked at by hand: the library's searches are calls, each longer than
  // these few characters.
  template <class AddCountry, class Add>
  void alias(std::size_t at, std::string_view raw, Entity& entity, AddCountry& addCountry, Add& add) {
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
    add(exact, key, continent.empty() ? entity.index : countryOf(entity, continent, addCountry));
  }

  template <class AddCountry>
  static std::uint32_t countryOf(Entity& entity, std::string_view continent, AddCountry& addCountry) {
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
};

}  // namespace

void CountryFile::FlatIndex::build(std::vector<Entry> entries, const std::string& keys, std::vector<bool>& listed) {
  entries_ = std::move(entries);
  std::size_t capacity = 16;
  while (capacity < entries_.size() * 2) capacity *= 2;
  const std::size_t mask = capacity - 1;
  slots_.assign(capacity, {});
  lengthsByStart_.assign(std::size_t{1} << 12, 0);
  // The slots are touched in the order of the file, which is no order in the table: each is
  // fetched some entries ahead, so that the wait for it overlaps the work on those.
  constexpr std::size_t kAhead = 16;
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
#if defined(__GNUC__)
    if (i + kAhead < entries_.size()) __builtin_prefetch(&slots_[entries_[i + kAhead].hash & mask], 1);
#endif
    const Entry& entry = entries_[i];
    const std::string_view key = keyOf(entry, keys);
    std::size_t slot = entry.hash & mask;
    bool listedBefore = false;
    for (; slots_[slot].hash != 0; slot = (slot + 1) & mask) {
      if (slots_[slot].hash == entry.hash && keyOf(entries_[slots_[slot].entry], keys) == key) {
        listedBefore = true;
        break;
      }
    }
    if (listedBefore) continue;
    slots_[slot] = {entry.hash, i};
    listed[entry.country] = true;
    // A key of 32 characters or more is found by its hash alone.
    if (!key.empty() && key.size() < 32) lengthsByStart_[startOf(key)] |= 1u << key.size();
  }
}

std::uint32_t CountryFile::FlatIndex::find(std::string_view key, const std::string& keys) const {
  if (slots_.empty()) return kNone;
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t hash = hashOf(key);
  for (std::size_t slot = hash & mask; slots_[slot].hash != 0; slot = (slot + 1) & mask) {
    if (slots_[slot].hash != hash) continue;
    const Entry& entry = entries_[slots_[slot].entry];
    if (keyOf(entry, keys) == key) return entry.country;
  }
  return kNone;
}

const Country* CountryFile::countryAt(std::uint32_t at) const {
  return at == FlatIndex::kNone ? nullptr : &countries_[at];
}

CountryFile CountryFile::parse(std::string_view text) {
  // Offsets into the keys are 32 bits wide; a real country file is a few hundred kilobytes.
  if (text.size() >= FlatIndex::kNone) throw CountryFileError("the country file is too large");
  CountryFile file;
  // Keys are parts of the text: reserved once, the pages never written are never touched.
  file.keys_.reserve(text.size());
  std::vector<FlatIndex::Entry> exactCalls, prefixes;
  // Debian's file has an entry for every dozen bytes; reserved beyond what is used, the
  // pages are never touched, where each growth would copy and touch them all again.
  exactCalls.reserve(text.size() / 8);
  prefixes.reserve(text.size() / 8);
  Parser(text).run(
      [&file](Country country) {
        file.countries_.push_back(std::move(country));
        return static_cast<std::uint32_t>(file.countries_.size() - 1);
      },
      [&](bool exact, std::string_view key, std::uint32_t country) {
        const auto at = static_cast<std::uint32_t>(file.keys_.size());
        file.keys_.append(key);
        // The file's own keys are upper case already.
        for (char& c : std::span(file.keys_).subspan(at)) c = asciiUpper(c);
        const std::string_view copied = std::string_view(file.keys_).substr(at);
        (exact ? exactCalls : prefixes)
            .push_back({at, static_cast<std::uint32_t>(key.size()), country, FlatIndex::hashOf(copied)});
      });
  file.listed_.assign(file.countries_.size(), false);
  file.exactIndex_.build(std::move(exactCalls), file.keys_, file.listed_);
  file.prefixIndex_.build(std::move(prefixes), file.keys_, file.listed_);
  return file;
}

CountryFile CountryFile::load(const std::string& path) {
  try {
    return parse(FileBytes(path).text());
  } catch (const CountryFileError& e) {
    throw CountryFileError(path + ": " + e.what());
  }
}

std::optional<Country> CountryFile::resolve(std::string_view call) const {
  if (const Country* found = lookup(call)) return *found;
  return std::nullopt;
}

const Country* CountryFile::lookup(std::string_view call) const {
  const std::string whole = asciiUpper(trimmed(call));
  if (whole.empty()) return nullptr;
  if (exactIndex_.mayHold(whole)) {
    if (const Country* found = countryAt(exactIndex_.find(whole, keys_))) return found;
  }
  // Most calls carry no portable part: the exact entry is already ruled out.
  if (whole.find('/') == std::string::npos) return longestPrefix(whole);

  std::vector<std::string_view> parts = splitParts(whole);
  if (parts.size() > 1 && (parts.back() == "MM" || parts.back() == "AM")) return nullptr;
  while (parts.size() > 1 && isOperatingSuffix(parts.back())) parts.pop_back();

  if (parts.size() == 1) return exactOrLongestPrefix(parts[0]);
  if (parts.size() != 2) return nullptr;
  const std::string_view home = parts[0], other = parts[1];
  if (other.size() == 1 && other[0] >= '0' && other[0] <= '9') return longestPrefix(withCallArea(home, other[0]));
  return longestPrefix(home.size() <= other.size() ? home : other);
}

const Country* CountryFile::exactOrLongestPrefix(std::string_view call) const {
  if (const Country* found = countryAt(exactIndex_.find(call, keys_))) return found;
  return longestPrefix(call);
}

namespace {

// KG4 followed by anything but two letters: a USA call in the Guantanamo block.
bool isKg4UsaCall(std::string_view call) {
  if (!call.starts_with("KG4")) return false;
  const std::string_view suffix = call.substr(3);
  const auto isLetter = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); };
  const bool twoLetters = suffix.size() == 2 && isLetter(suffix[0]) && isLetter(suffix[1]);
  return !twoLetters;
}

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
    if (cells < first.size()) first[cells] = trimmed(line.substr(pos, comma - pos));
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  if (cells + 1 < kCsvCells || first[0].empty() || first[2].empty()) return std::nullopt;
  const bool star = first[0].front() == '*';
  return CsvEntity{star ? first[0].substr(1) : first[0], first[2], star};
}

}  // namespace

std::size_t CountryFile::foldIntoDxcc(std::string_view ctyCsv) {
  std::vector<CsvEntity> entities;
  entities.reserve(512);
  std::size_t lineNumber = 0;
  for (std::size_t pos = 0; pos < ctyCsv.size();) {
    const std::size_t end = std::min(ctyCsv.find('\n', pos), ctyCsv.size());
    const std::string_view line = trimmed(ctyCsv.substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;
    if (line.empty()) continue;
    const std::optional<CsvEntity> entity = csvEntity(line);
    if (!entity) {
      throw CountryFileError("line " + std::to_string(lineNumber) +
                             ": not a line of cty.csv (prefix, name, DXCC number, continent, ...)");
    }
    entities.push_back(*entity);
  }
  // A few hundred lines and a few dozen WAE-only countries: a search of the lines beats a map
  // made for it. Where a prefix or a number is listed twice, the first line counts.
  const auto dxccPrefixOf = [&entities](std::string_view waePrefix) -> const std::string_view* {
    const auto wae = std::find_if(entities.begin(), entities.end(), [&](const CsvEntity& e) { return e.prefix == waePrefix; });
    if (wae == entities.end()) return nullptr;
    const auto dxcc = std::find_if(entities.begin(), entities.end(),
                                   [&](const CsvEntity& e) { return !e.waeOnly && e.number == wae->number; });
    return dxcc == entities.end() ? nullptr : &dxcc->prefix;
  };
  std::vector<std::string> foldedPrefixes;
  for (std::size_t i = 0; i < countries_.size(); ++i) {
    Country& c = countries_[i];
    if (!c.waeOnly || !listed_[i]) continue;
    const std::string_view* target = dxccPrefixOf(c.prefix);
    if (!target) continue;
    if (std::find(foldedPrefixes.begin(), foldedPrefixes.end(), c.prefix) == foldedPrefixes.end()) {
      foldedPrefixes.push_back(c.prefix);
    }
    c.prefix = std::string(*target);
    c.waeOnly = false;
  }
  return foldedPrefixes.size();
}

std::size_t CountryFile::foldIntoDxccFile(const std::string& path) {
  try {
    return foldIntoDxcc(FileBytes(path).text());
  } catch (const CountryFileError& e) {
    throw CountryFileError(path + ": " + e.what());
  }
}

const Country* CountryFile::longestPrefix(std::string_view call) const {
  if (isKg4UsaCall(call)) call = call.substr(0, 2);
  for (std::size_t length = call.size(); length > 0; --length) {
    const std::string_view prefix = call.substr(0, length);
    if (!prefixIndex_.mayHold(prefix)) continue;
    if (const Country* found = countryAt(prefixIndex_.find(prefix, keys_))) return found;
  }
  return nullptr;
}

}  // namespace norvel::host
