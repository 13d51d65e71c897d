// The contest loggers' country list (the cty.dat format): which country, by its primary
// prefix, and which continent a callsign belongs to, found as contest loggers find it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace norvel::host {

struct Country {
  std::string prefix;     // the entity's primary prefix, e.g. "DL", "UA9", "KH6"
  std::string continent;  // two letters, e.g. "EU"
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
  // (UA3XYZ/9 as UA9XYZ); /MM and /AM are at sea or in the air, in no country.
  std::optional<Country> resolve(std::string_view call) const;


 private:
  std::optional<Country> exactOrLongestPrefix(const std::string& call) const;
  std::optional<Country> longestPrefix(std::string_view call) const;

  std::unordered_map<std::string, Country> exactCalls_;
  std::unordered_map<std::string, Country> prefixes_;
};

}  // namespace norvel::host
