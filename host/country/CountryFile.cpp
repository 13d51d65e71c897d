#include "host/country/CountryFile.h"

#include <algorithm>
#include <array>
#include <vector>

#include "host/files/TextFile.h"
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

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  template <class Add>
  void run(Add add) {
    std::size_t entities = 0;
    std::size_t pos = 0;
    while ((pos = text_.find_first_not_of(kBlanks, pos)) != std::string_view::npos) {
      const std::size_t entityAt = pos;
      std::array<std::string_view, kEntityFields> fields;
      for (auto& field : fields) {
        const std::size_t colon = text_.find(':', pos);
        const std::string_view raw = text_.substr(pos, colon == std::string_view::npos ? colon : colon - pos);
        if (colon == std::string_view::npos || raw.find_first_of(";\n") != std::string_view::npos) {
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
      while (pos < end) {
        const std::size_t comma = std::min(text_.find(',', pos), end);
        alias(pos, text_.substr(pos, comma - pos), country, add);
        pos = comma + 1;
      }
      pos = end + 1;
      ++entities;
    }
    if (entities == 0) fail(0, "no entities: this is not a country file in the cty.dat format");
  }

 private:
  // One entry of an entity's list: [=]CALL-OR-PREFIX, then optional (CQ zone) [ITU zone]
  // <lat/long> {continent} ~UTC offset~ overrides; only the continent matters for scoring.
  template <class Add>
  void alias(std::size_t at, std::string_view raw, const Country& entity, Add& add) {
    std::string_view entry = trimmed(raw);
    if (entry.empty()) return;
    at += raw.find_first_not_of(kBlanks);  // so that the line named is the entry's own
    const bool exact = entry.front() == '=';
    if (exact) entry.remove_prefix(1);
    constexpr std::string_view kOpens = "([<{~", kCloses = ")]>}~";
    const std::size_t overrides = std::min(entry.find_first_of(kOpens), entry.size());
    Country country = entity;
    for (std::size_t pos = overrides; pos < entry.size();) {
      const char open = entry[pos];
      const std::size_t kind = kOpens.find(open);
      if (kind == std::string_view::npos) fail(at, "\"" + std::string(entry) + "\" has text after its overrides");
      const std::size_t closeAt = entry.find(kCloses[kind], pos + 1);
      if (closeAt == std::string_view::npos) {
        fail(at, "\"" + std::string(entry) + "\" has an override that is not closed");
      }
      if (open == '{') {
        country.continent = std::string(entry.substr(pos + 1, closeAt - pos - 1));
        if (!isContinent(country.continent)) fail(at, "\"" + country.continent + "\" is not a continent");
      }
      pos = closeAt + 1;
    }
    const std::string key = asciiUpper(trimmed(entry.substr(0, overrides)));
    if (key.empty()) fail(at, "an entry of " + entity.prefix + " has no prefix");
    add(exact, key, std::move(country));
  }

  [[noreturn]] void fail(std::size_t at, const std::string& what) const {
    const auto line = 1 + std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    throw CountryFileError("line " + std::to_string(line) + ": " + what);
  }

  std::string_view text_;
};

}  // namespace

CountryFile::CountryFile(const CountryFile& other) : exactCalls_(other.exactCalls_), prefixes_(other.prefixes_) {
  index();
}

CountryFile& CountryFile::operator=(const CountryFile& other) {
  if (this != &other) {
    exactCalls_ = other.exactCalls_;
    prefixes_ = other.prefixes_;
    index();
  }
  return *this;
}

std::size_t CountryFile::FlatIndex::hashOf(std::string_view key) {
  const std::size_t hash = std::hash<std::string_view>{}(key);
  return hash == 0 ? 1 : hash;
}

void CountryFile::FlatIndex::build(const Entries& entries) {
  std::size_t capacity = 16;
  while (capacity < entries.size() * 2) capacity *= 2;
  slots_.assign(capacity, {});
  lengthsByStart_.assign(lengthsByStart_.size(), 0);
  for (const auto& entry : entries) {
    if (!entry.first.empty()) {
      lengthsByStart_[startOf(entry.first)] |= entry.first.size() < 32 ? 1u << entry.first.size() : 0;
      // A key of 32 characters or more is found by its hash alone.
    }
    const std::size_t hash = hashOf(entry.first);
    std::size_t slot = hash & (capacity - 1);
    while (slots_[slot].hash != 0) slot = (slot + 1) & (capacity - 1);
    slots_[slot] = {hash, &entry};
  }
}

const Country* CountryFile::FlatIndex::find(std::string_view key) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  const std::size_t hash = hashOf(key);
  for (std::size_t slot = hash & mask; slots_[slot].hash != 0; slot = (slot + 1) & mask) {
    if (slots_[slot].hash == hash && slots_[slot].entry->first == key) return &slots_[slot].entry->second;
  }
  return nullptr;
}

void CountryFile::index() {
  exactIndex_.build(exactCalls_);
  prefixIndex_.build(prefixes_);
}

CountryFile CountryFile::parse(std::string_view text) {
  CountryFile file;
  // Where an entry is listed twice, the first one counts.
  Parser(text).run([&file](bool exact, const std::string& key, Country country) {
    (exact ? file.exactCalls_ : file.prefixes_).emplace(key, std::move(country));
  });
  file.index();
  return file;
}

CountryFile CountryFile::load(const std::string& path) {
  try {
    return parse(readWholeFile(path));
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
    if (const Country* found = exactIndex_.find(whole)) return found;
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
  if (const Country* found = exactIndex_.find(call)) return found;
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

std::vector<std::string_view> csvCells(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t pos = 0;
  for (std::size_t comma; (comma = line.find(',', pos)) != std::string_view::npos; pos = comma + 1) {
    cells.push_back(trimmed(line.substr(pos, comma - pos)));
  }
  cells.push_back(trimmed(line.substr(pos)));
  return cells;
}

}  // namespace

std::size_t CountryFile::foldIntoDxcc(std::string_view ctyCsv) {
  // cty.csv: primary prefix (with its '*'), name, DXCC number, continent, ..., prefixes;
  std::unordered_map<std::string, std::string> numberOf;     // primary prefix -> DXCC number
  std::unordered_map<std::string, std::string> dxccPrefix;   // DXCC number -> primary prefix
  std::size_t lineNumber = 0;
  for (std::size_t pos = 0; pos < ctyCsv.size();) {
    const std::size_t end = std::min(ctyCsv.find('\n', pos), ctyCsv.size());
    const std::string_view line = trimmed(ctyCsv.substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;
    if (line.empty()) continue;
    const auto cells = csvCells(line);
    if (cells.size() < 10 || cells[0].empty() || cells[2].empty()) {
      throw CountryFileError("line " + std::to_string(lineNumber) +
                             ": not a line of cty.csv (prefix, name, DXCC number, continent, ...)");
    }
    const bool star = cells[0].front() == '*';
    const std::string prefix(star ? cells[0].substr(1) : cells[0]);
    numberOf.emplace(prefix, std::string(cells[2]));
    if (!star) dxccPrefix.emplace(std::string(cells[2]), prefix);
  }
  std::size_t folded = 0;
  std::unordered_map<std::string, bool> foldedPrefixes;
  const auto fold = [&](Country& c) {
    if (!c.waeOnly) return;
    const auto number = numberOf.find(c.prefix);
    if (number == numberOf.end()) return;
    const auto target = dxccPrefix.find(number->second);
    if (target == dxccPrefix.end()) return;
    if (foldedPrefixes.emplace(c.prefix, true).second) ++folded;
    c.prefix = target->second;
    c.waeOnly = false;
  };
  for (auto& [key, country] : exactCalls_) fold(country);
  for (auto& [key, country] : prefixes_) fold(country);
  return folded;
}

std::size_t CountryFile::foldIntoDxccFile(const std::string& path) {
  try {
    return foldIntoDxcc(readWholeFile(path));
  } catch (const CountryFileError& e) {
    throw CountryFileError(path + ": " + e.what());
  }
}

const Country* CountryFile::longestPrefix(std::string_view call) const {
  if (isKg4UsaCall(call)) call = call.substr(0, 2);
  for (std::size_t length = call.size(); length > 0; --length) {
    const std::string_view prefix = call.substr(0, length);
    if (!prefixIndex_.mayHold(prefix)) continue;
    if (const Country* found = prefixIndex_.find(prefix)) return found;
  }
  return nullptr;
}

}  // namespace norvel::host
