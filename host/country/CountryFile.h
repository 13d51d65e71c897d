// The contest loggers' country list (the cty.dat format): which country, by its primary
// prefix, and which continent a callsign belongs to, found as contest loggers find it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
  CountryFile() = default;
  CountryFile(const CountryFile& other);
  CountryFile& operator=(const CountryFile& other);
  CountryFile(CountryFile&&) noexcept = default;
  CountryFile& operator=(CountryFile&&) noexcept = default;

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
  void index();

  // Looked up by a part of a call, so without a string made for each length tried.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Entries = std::unordered_map<std::string, Country, KeyHash, std::equal_to<>>;
  Entries exactCalls_;
  Entries prefixes_;

  // The entries once more in flat tables that a look-up of every length of a call walks
  // without a division or a pointer chase per probe; each slot points at its entry in the
  // map (whose nodes stay put when the file is moved).
  class FlatIndex {
   public:
    void build(const Entries& entries);
    const Country* find(std::string_view key) const;

    // False when no key of this length begins with key's first two characters: most lengths
    // of a call are ruled out so without a probe.
    bool mayHold(std::string_view key) const {
      return key.empty() || key.size() >= 32 || (lengthsByStart_[startOf(key)] >> key.size() & 1u) != 0;
    }

   private:
    static std::size_t startOf(std::string_view key) {
      const std::size_t first = static_cast<unsigned char>(key[0]);
      const std::size_t second = key.size() > 1 ? static_cast<unsigned char>(key[1]) : 0u;
      return first << 8 | second;
    }
    struct Slot {
      std::size_t hash = 0;  // 0: free
      const Entries::value_type* entry = nullptr;
    };
    static std::size_t hashOf(std::string_view key);
    std::vector<Slot> slots_;
    // By the first two characters, a bit for each key length below 32 (keys of one character
    // under their own and a zero).
    std::vector<std::uint32_t> lengthsByStart_ = std::vector<std::uint32_t>(1 << 16, ~0u);
  };
  FlatIndex exactIndex_, prefixIndex_;
};

}  // namespace norvel::host
