// The contest loggers' country list (the cty.dat format): which country, by its primary
// prefix, and which continent a callsign belongs to, found as contest loggers find it.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/log/country/CountryKeyIndex.h"

namespace norvel::host {

struct Country {
  std::string prefix;     // the entity's primary prefix, e.g. "DL", "UA9", "KH6"
  std::string continent;  // two letters, e.g. "EU"
  // Marked '*' in the file: an entity of the WAE list (Sicily, Shetland ...) that is no
  // DXCC entity of its own.
  bool waeOnly = false;
};

// A country file that cannot be read; the message names the line.
struct CountryFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class CountryFile {
 public:
  static CountryFile parse(std::string_view text);
  static CountryFile load(const std::string& path);

  // Exact-call entries first, then the longest matching prefix. Portable forms: a prefix
  // in front (DL/UA3XYZ) or behind (UA3XYZ/DL) wins, whichever part is shorter; /P, /M,
  // /A, /QRP and /LH are dropped; a single digit behind changes the call area
  // (UA3XYZ/9 as UA9XYZ); /MM and /AM are at sea or in the air, in no country. As in
  // contest loggers, KG4 is Guantanamo Bay only with a two-letter suffix (KG4AB); KG4ABC
  // and KG4A are in the USA, unless the file lists the call itself.
  std::optional<Country> resolve(std::string_view call) const;
  // As resolve, without a copy: the entry in this file, or null.
  const Country* lookup(std::string_view call) const;


  // Folds each WAE-only entity into the DXCC entity of its number, under that entity's
  // prefix, by the list of entities with their DXCC numbers (cty.csv, which comes beside
  // cty.dat). The continent stays that of the call. Returns how many entities it folded.
  std::size_t foldIntoDxcc(std::string_view ctyCsv);
  // As above, from a file; the message of a CountryFileError names it.
  std::size_t foldIntoDxccFile(const std::string& path);

 private:
  const Country* exactOrLongestPrefix(std::string_view call) const;
  const Country* longestPrefix(std::string_view call) const;
  const Country* countryAt(std::uint32_t at) const;

  // The file's twenty thousand keys point at a few hundred countries: each entity, and each
  // continent one of its entries overrides. Copied or moved, the file needs no re-indexing.
  std::vector<Country> countries_;
  // Whether an entry that counts gives the country: an entity whose entries are all listed
  // earlier under others gives no call a country, and the fold does not count it.
  std::vector<bool> listed_;

  // Every key of the file, one after the other, that the tables below point into.
  std::string keys_;

  CountryKeyIndex exactIndex_, prefixIndex_;
};

}  // namespace norvel::host
