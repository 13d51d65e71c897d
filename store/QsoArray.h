// The QSOs of the current run in the order they were first added, unique by (call, band).
//
// Records live in fixed blocks, in the order they came; a removal leaves a hole that
// iteration steps over, and the holes are squeezed out once they are a quarter of the
// places, so that no removal shifts the log. Two indexes answer the loggers' questions (is
// this call stored on this band, has this band seen this country) without walking the log.
//
// The log never needs one ever larger block of memory: the record blocks and the shards
// of the (call, band) index each grow on their own, so that a 32-bit process with a
// fragmented address space can fill what it has. What still grows as one block stays
// small: a pointer per 256 records, a bucket per (band, country). An add that cannot get
// memory throws and leaves the array exactly as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/QsoRecord.h"

namespace norvel {

class CQsoArray {
  class Places;

 public:
  class const_iterator {
   public:
    const_iterator(const Places& places, std::uint32_t at) : places_(&places), at_(at) {}
    const CQsoRecord& operator*() const;
    const CQsoRecord* operator->() const { return &**this; }
    const_iterator& operator++();
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }

   private:
    const Places* places_;
    std::uint32_t at_;
  };

  CQsoArray();
  CQsoArray(const CQsoArray&) = delete;
  CQsoArray& operator=(const CQsoArray&) = delete;
  ~CQsoArray();

  std::size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }
  // The i-th stored record in order; a walk over the places while removals left holes.
  const CQsoRecord& operator[](std::size_t i) const;
  const_iterator begin() const;
  const_iterator end() const;

  // Appends a copy of the QSO unless one with its (call, band) is stored; true when appended.
  // Throws std::bad_alloc when memory runs out, the array then being as it was.
  bool add(const QsoView& qso);
  bool add(const CQsoRecord& record) { return add(viewOf(record)); }
  // Removes the record with this (call, band), later records keeping their order; true when found.
  bool remove(std::string_view call, std::string_view band);
  const CQsoRecord* find(std::string_view call, std::string_view band) const;
  bool hasCountryOnBand(std::string_view band, std::string_view country) const;
  void clear();

  // Places taken, holes included: what iteration walks over (for the store's own tests).
  std::size_t placesInUse() const;

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // Where records live, place n being the n-th in order: fixed blocks that never move.
  class Places {
   public:
    struct Place {
      Place() {}
      ~Place() {}
      // Of (call, band), kept so that the index never hashes a text twice; beside the call,
      // so that a look-up that reaches the record reads one line for both.
      std::uint32_t hash = 0;
      bool live = false;
      union {
        CQsoRecord record;
      };
    };

    Places() = default;
    Places(const Places&) = delete;
    Places& operator=(const Places&) = delete;
    ~Places() { clear(); }

    Place& operator[](std::uint32_t n) const { return blocks_[n / kPerBlock][n % kPerBlock]; }
    std::uint32_t used() const { return used_; }
    // Makes sure place used() exists; may throw, and then nothing changed. Past the places
    // the index can name it throws as when memory is out.
    void reserveNext();
    // Takes place used(), reserved before, for a record built there.
    void takeNext() { ++used_; }
    // Gives back the holes at the end, so that taking the last record away leaves none.
    void trimEnd();
    void setUsed(std::uint32_t used) { used_ = used; }
    std::uint32_t nextLive(std::uint32_t from) const;
    void clear();

   private:
    static constexpr std::uint32_t kPerBlock = 256;
    std::vector<std::unique_ptr<Place[]>> blocks_;
    std::uint32_t used_ = 0;
  };

  // (call, band) -> place. Open addressing with linear probing, split into shards by the
  // top bits of the hash, each doubling on its own. A slot is four bytes, a few bits of the
  // hash beside the place, so that a large log's index stays small enough for the cache;
  // the full hash, for moving slots, is the record's.
  class CallBandIndex {
   public:
    static constexpr unsigned kPlaceBits = 26;
    static constexpr std::uint32_t kMostPlaces = (std::uint32_t{1} << kPlaceBits) - 1;
    CallBandIndex();
    static std::uint32_t hashOf(std::string_view call, std::string_view band);
    // Asks for the slot where a look-up of this hash starts, ahead of the look-up.
    void prefetch(std::uint32_t hash) const;
    // The place of (call, band), kNone when absent.
    std::uint32_t find(const Places& places, std::uint32_t hash, std::string_view call, std::string_view band) const;
    // Makes room in the hash's shard for one more key; may throw, and then nothing changed.
    void reserveOneMore(const Places& places, std::uint32_t hash);
    // Enters a key known to be absent, into room reserved before.
    void insert(std::uint32_t hash, std::uint32_t place);
    void erase(const Places& places, std::uint32_t hash, std::uint32_t place);
    // The record at place `from` now lives at `to`.
    void move(std::uint32_t hash, std::uint32_t from, std::uint32_t to);
    void clear();

   private:
    using Slot = std::uint32_t;
    static constexpr Slot kEmpty = UINT32_MAX;
    static constexpr std::uint32_t kPlaceMask = kMostPlaces;
    static Slot slotFor(std::uint32_t hash, std::uint32_t place) {
      return (hash >> 19) << kPlaceBits | place;
    }
    struct Shard {
      std::vector<Slot> slots = std::vector<Slot>(16, kEmpty);
      std::size_t count = 0;
    };
    static constexpr unsigned kShardBits = 7;
    Shard& shardOf(std::uint32_t hash) { return shards_[hash >> (32 - kShardBits)]; }
    const Shard& shardOf(std::uint32_t hash) const { return shards_[hash >> (32 - kShardBits)]; }
    static std::size_t slotOf(const Shard& shard, std::uint32_t hash, std::uint32_t place);
    std::vector<Shard> shards_;
  };

  struct BandCountry {
    std::string band, country;
  };
  struct BandCountryView {
    std::string_view band, country;
  };
  struct BandCountryHash {
    using is_transparent = void;
    std::size_t operator()(const BandCountryView& k) const;
    std::size_t operator()(const BandCountry& k) const { return (*this)(BandCountryView{k.band, k.country}); }
  };
  struct BandCountryEqual {
    using is_transparent = void;
    static BandCountryView view(const BandCountryView& k) { return k; }
    static BandCountryView view(const BandCountry& k) { return {k.band, k.country}; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return view(a).band == view(b).band && view(a).country == view(b).country;
    }
  };

  void squeezeOutHoles();

  Places places_;
  std::size_t live_ = 0;
  CallBandIndex byCallBand_;
  // How many stored records have each (band, country); an entry at zero is erased.
  std::unordered_map<BandCountry, std::size_t, BandCountryHash, BandCountryEqual> countryCounts_;
};

inline const CQsoRecord& CQsoArray::const_iterator::operator*() const { return (*places_)[at_].record; }

inline CQsoArray::const_iterator& CQsoArray::const_iterator::operator++() {
  at_ = places_->nextLive(at_ + 1);
  return *this;
}

inline std::uint32_t CQsoArray::Places::nextLive(std::uint32_t from) const {
  while (from < used_ && !(*this)[from].live) ++from;
  return from;
}

inline CQsoArray::const_iterator CQsoArray::begin() const { return const_iterator(places_, places_.nextLive(0)); }
inline CQsoArray::const_iterator CQsoArray::end() const { return const_iterator(places_, places_.used()); }
inline std::size_t CQsoArray::placesInUse() const { return places_.used(); }

}  // namespace norvel
