// The contest loggers' country list (the cty.dat format): which country, by its primary
// prefix, and which continent a callsign belongs to, found as contest loggers find it.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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

  // A flat open-addressing table of keys that a look-up of every length of a call walks
  // without a division or a pointer chase per probe.
  class FlatIndex {
   public:
    static constexpr std::uint32_t kNone = ~0u;

    struct Entry {
      std::uint32_t keyAt = 0, keyLength = 0, country = kNone;
      std::uint32_t hash = 0;  // hashOf the key
    };
    // Never 0, which marks a free slot. Short keys hash inline, in one pass with a few
    // multiplications; the last steps spread them over the low bits the table is cut to.
    static std::uint32_t hashOf(std::string_view key) {
      std::uint32_t hash = 2166136261u;
      for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
      hash ^= hash >> 16;
      hash *= 0x85ebca6bu;
      hash ^= hash >> 13;
      hash *= 0xc2b2ae35u;
      hash ^= hash >> 16;
      return hash == 0 ? 1 : hash;
    }
    // The table of entries, their keys in keys; of a key listed twice, the first counts.
    // Marks the countries of the entries that count in listed.
    void build(std::vector<Entry> entries, const std::string& keys, std::vector<bool>& listed);
    // The country of key, or kNone.
    std::uint32_t find(std::string_view key, const std::string& keys) const;

    // False when no key of this length begins with key's first two characters: most lengths
    // of a call are ruled out so without a probe.
    bool mayHold(std::string_view key) const {
      if (lengthsByStart_.empty()) return false;
      return key.empty() || key.size() >= 32 || (lengthsByStart_[startOf(key)] >> key.size() & 1u) != 0;
    }

   private:
    // The first two characters, each by its class: a digit, a letter, '/', or any other
    // (which share one). One-character keys under a zero second.
    static std::size_t startOf(std::string_view key) {
      return std::size_t{classOf(key[0])} << 6 | (key.size() > 1 ? classOf(key[1]) : 0u);
    }
    static unsigned classOf(char c) {
      if (c >= '0' && c <= '9') return 1u + static_cast<unsigned>(c - '0');
      if (c >= 'A' && c <= 'Z') return 11u + static_cast<unsigned>(c - 'A');
      return c == '/' ? 37u : 38u;
    }

    static std::string_view keyOf(const Entry& entry, const std::string& keys) {
      return std::string_view(keys).substr(entry.keyAt, entry.keyLength);
    }

    // Eight bytes, so that the table of twenty thousand calls takes few pages.
    struct Slot {
      std::uint32_t hash = 0;  // 0: free
      std::uint32_t entry = 0;
    };
    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
    // By the first two characters, a bit for each key length below 32.
    std::vector<std::uint32_t> lengthsByStart_;
  };
  FlatIndex exactIndex_, prefixIndex_;
};

}  // namespace norvel::host
