// Counts of the stored records that share a key of a few value numbers (a band and a
// country; a band, a country and a continent), so that the loggers' questions and the
// score read a few hundred counts instead of walking the log. Open addressing, at most
// half full; a key whose counts fall to zero keeps its slot until the run ends, a run
// having few keys.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/ValueTable.h"

namespace norvel {

template <std::size_t KeyParts, class Counts>
class KeyedCounts {
 public:
  using Id = CValueTable::Id;
  using Key = std::array<Id, KeyParts>;
  struct Slot {
    Key key;  // key[0] is kNone where the slot is free: no value has that number
    Counts counts;
  };

  KeyedCounts() : slots_(16, freeSlot()) {}

  // Room for a key not yet counted; may throw, and then nothing changed.
  void reserveOneMore() {
    if (2 * (used_ + 1) <= slots_.size()) return;
    std::vector<Slot> grown(2 * slots_.size(), freeSlot());
    grown.swap(slots_);
    for (const Slot& s : grown) {
      if (s.key[0] == kFree) continue;
      std::size_t i = homeOf(s.key);
      while (slots_[i].key[0] != kFree) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = s;
    }
  }

  // The key's counts, entered at zero when new (into room reserved before).
  Counts& at(const Key& key) {
    std::size_t i = homeOf(key);
    while (slots_[i].key != key && slots_[i].key[0] != kFree) i = (i + 1) & (slots_.size() - 1);
    if (slots_[i].key[0] == kFree) {
      slots_[i].key = key;
      ++used_;
    }
    return slots_[i].counts;
  }

  const Counts* find(const Key& key) const {
    for (std::size_t i = homeOf(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].key == key) return &slots_[i].counts;
      if (slots_[i].key[0] == kFree) return nullptr;
    }
  }

  // f(key, counts) for every key counted in this run, at zero or not.
  template <class F>
  void forEach(F&& f) const {
    for (const Slot& s : slots_) {
      if (s.key[0] != kFree) f(s.key, s.counts);
    }
  }

  void clear() {
    std::fill(slots_.begin(), slots_.end(), freeSlot());
    used_ = 0;
  }

 private:
  static constexpr Id kFree = CValueTable::kNone;
  static Slot freeSlot() {
    Slot s{};
    s.key[0] = kFree;
    return s;
  }
  std::size_t homeOf(const Key& key) const {
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
    std::uint64_t h;
    if constexpr (KeyParts == 2) {
      h = (std::uint64_t{key[0]} << 32 | key[1]) * kMix;
    } else {
      h = 0;
      for (const Id part : key) {
        h = (h ^ part) * kMix;
        h ^= h >> 29;
      }
    }
    return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace norvel
