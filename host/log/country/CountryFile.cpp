// A country file made of its cty.dat tables (CtyDat), found in its key index
// (CountryKeyIndex) by the call rules (CallRules), folded by cty.csv (CtyCsvFold).
#include "host/log/country/CountryFile.h"

#include "host/log/country/CallRules.h"
#include "host/log/country/CtyCsvFold.h"
#include "host/log/country/CtyDat.h"
#include "host/os/TextFile.h"
#include "text/Text.h"

namespace norvel::host {

// The pointer is into countries_, so it is good only as long as this file's countries are.
const Country* CountryFile::countryAt(std::uint32_t at) const {
  return at == CountryKeyIndex::kNone ? nullptr : &countries_[at];
}

CountryFile CountryFile::parse(std::string_view text) {
  CtyDatTables tables = readCtyDat(text);
  CountryFile file;
  file.countries_ = std::move(tables.countries);
  file.keys_ = std::move(tables.keys);
  // Sized before the two builds, which mark countries in it by index. Both add to the same marks,
  // so a country given by either index counts.
  file.listed_.assign(file.countries_.size(), false);
  file.exactIndex_.build(std::move(tables.exactCalls), file.keys_, file.listed_);
  file.prefixIndex_.build(std::move(tables.prefixes), file.keys_, file.listed_);
  return file;
}

CountryFile CountryFile::load(const std::string& path) {
  try {
    // The bytes are a temporary, gone after this statement; the result keeps its own copies of
    // keys and countries.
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
  const PortableLookup portable = portableLookup(whole);
  switch (portable.look) {
    case PortableLookup::Look::kExactThenPrefix:
      // DL4ABM/P is not listed as such, but DL4ABM may have an exact entry of its own.
      return exactOrLongestPrefix(portable.call);
    // Exact entries are passed over here: UA3XYZ/9 tries UA9XYZ, UA9XY and so on down to U among
    // the prefixes.
    case PortableLookup::Look::kPrefix:
      return longestPrefix(portable.call);
    case PortableLookup::Look::kNowhere:
      break;
  }
  return nullptr;
}

const Country* CountryFile::exactOrLongestPrefix(std::string_view call) const {
  if (const Country* found = countryAt(exactIndex_.find(call, keys_))) return found;
  return longestPrefix(call);
}

const Country* CountryFile::longestPrefix(std::string_view call) const {
  // KG4ABC is cut to KG, which leaves KG and K to try and keeps it off a KG4 prefix; KG4AB stays
  // whole.
  if (isKg4UsaCall(call)) call = call.substr(0, 2);
  for (std::size_t length = call.size(); length > 0; --length) {
    const std::string_view prefix = call.substr(0, length);
    // This can only rule a prefix out; one it lets through may still be absent, so find decides.
    if (!prefixIndex_.mayHold(prefix)) continue;
    if (const Country* found = countryAt(prefixIndex_.find(prefix, keys_))) return found;
  }
  return nullptr;
}

// The countries change in place and the indexes hold their positions, so nothing is re-indexed.
std::size_t CountryFile::foldIntoDxcc(std::string_view ctyCsv) { return foldWaeIntoDxcc(countries_, listed_, ctyCsv); }

std::size_t CountryFile::foldIntoDxccFile(const std::string& path) {
  try {
    return foldIntoDxcc(FileBytes(path).text());
  } catch (const CountryFileError& e) {
    throw CountryFileError(path + ": " + e.what());
  }
}

}  // namespace norvel::host
