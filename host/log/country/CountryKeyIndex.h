// The keys of a country file (calls and prefixes) with their countries, in a flat
// open-addressing table that a look-up of every length of a call walks without a
// division or a pointer chase per probe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norvel::host {

class CountryKeyIndex {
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

}  // namespace norvel::host
