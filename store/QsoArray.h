// The QSOs of the current run in the order they were first added, unique by (call, band).
//
// A stored QSO is a fixed record: the texts of few values (band, mode, country, continent,
// reports) as numbers into tables of their own, the call and the two exchanges in a text
// arena, laid down in the records' order. Records live in fixed blocks, in the order they
// came; a removal leaves a hole that iteration steps over, and the holes, with their texts'
// room, are squeezed out once they are a quarter of the places, so that no removal shifts
// the log. Two indexes answer the loggers' questions (is this call stored on this band, has
// this band seen this country) without walking the log, and counts kept as QSOs come and go
// give the score its QSOs and points the same way.
//
// The log never needs one ever larger block of memory: the record blocks, the text chunks
// and the shards of the (call, band) index each grow on their own, so that a 32-bit process
// with a fragmented address space can fill what it has. What still grows as one block stays
// small: a pointer per 256 records, one per 4 KB of texts, a slot per (band, country), per
// (band, country, continent) and per distinct value. An add that cannot get memory throws and leaves the array as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "store/KeyedCounts.h"
#include "store/QsoRecord.h"
#include "store/ShortText.h"
#include "store/TextArena.h"
#include "store/ValueTable.h"

namespace norvel {

class CQsoArray {
 public:
  using Id = CValueTable::Id;
  static constexpr Id kNone = CValueTable::kNone;

  // What find answers: the stored QSO read back, or nothing; it reads like a pointer.
  class Found {
   public:
    Found() = default;
    explicit Found(const QsoView& qso) : qso_(qso), found_(true) {}
    explicit operator bool() const { return found_; }
    bool operator==(std::nullptr_t) const { return !found_; }
    const QsoView& operator*() const { return qso_; }
    const QsoView* operator->() const { return &qso_; }

   private:
    QsoView qso_;
    bool found_ = false;
  };

  class const_iterator {
   public:
    using value_type = QsoView;
    using difference_type = std::ptrdiff_t;
    using reference = QsoView;
    using iterator_category = std::input_iterator_tag;

    const_iterator(const CQsoArray& qsos, std::uint32_t at) : qsos_(&qsos), at_(at) {}
    QsoView operator*() const { return qsos_->viewOf(qsos_->places_[at_]); }
    const_iterator& operator++() {
      at_ = qsos_->places_.nextLive(at_ + 1);
      return *this;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }

   private:
    const CQsoArray* qsos_;
    std::uint32_t at_;
  };

  CQsoArray();
  CQsoArray(const CQsoArray&) = delete;
  CQsoArray& operator=(const CQsoArray&) = delete;
  ~CQsoArray();

  std::size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }
  // The i-th stored QSO in order; a walk over the places while removals left holes.
  QsoView operator[](std::size_t i) const;
  const_iterator begin() const { return const_iterator(*this, places_.nextLive(0)); }
  const_iterator end() const { return const_iterator(*this, places_.used()); }

  // Appends a copy of the QSO unless one with its (call, band) is stored; true when appended.
  // Throws std::bad_alloc when memory runs out, the array then being as it was.
  bool add(const QsoView& qso);
  bool add(const CQsoRecord& record) { return add(norvel::viewOf(record)); }
  // Removes the record with this (call, band), later records keeping their order; true when found.
  bool remove(std::string_view call, std::string_view band);
  Found find(std::string_view call, std::string_view band) const;
  bool contains(std::string_view call, std::string_view band) const;
  bool hasCountryOnBand(std::string_view band, std::string_view country) const;

  // The numbers the texts go by in this run, kNone for a text no QSO of the run brought.
  Id bandNumber(std::string_view band) const { return bands_.find(band); }
  Id countryNumber(std::string_view country) const { return countries_.find(country); }
  Id continentNumber(std::string_view continent) const { return continents_.find(continent); }
  std::size_t bandNumbers() const { return bands_.size(); }

  // f(band, country, continent, count) for how many stored QSOs with a call have each,
  // each (band, country, continent) once; counts at zero included.
  template <class F>
  void forEachScoredGroup(F&& f) const;
  // Every (band, country) of the stored QSOs, with how many of them have a call.
  template <class F>
  void forEachCountryOnBand(F&& f) const;

  void clear();

  // Places taken, holes included: what iteration walks over (for the store's own tests).
  std::size_t placesInUse() const { return places_.used(); }

 private:
  static constexpr std::uint32_t kNoPlace = UINT32_MAX;

  // Most calls fit in the record itself, so that a duplicate check reads no text elsewhere.
  static constexpr std::size_t kInlineCall = 8;
  static constexpr std::uint8_t kLongCall = UINT8_MAX;
  // 64 bytes, and what a look-up reads comes first: in blocks that the heap aligns to 16
  // bytes, it lies within one cache line.
  struct Stored {
    char call[kInlineCall];
    Id band;
    std::uint8_t callBytes;  // of the call here, or kLongCall
    bool live;
    // Of (call, band), kept so that moving a slot never hashes a text again.
    std::uint32_t hash;
    // The received exchange and the sent exchange, after the call when it is long.
    CTextArena::Position texts;
    std::int32_t frequencyKHz;
    COleDateTime time;
    Id country, continent, mode, rcvdReport, sentReport;
    std::uint32_t unused;

    bool hasCall() const { return callBytes != 0; }
  };
  static_assert(sizeof(Stored) == 64);

  // Where records live, place n being the n-th in order: fixed blocks that never move.
  class Places {
   public:
    static constexpr std::uint32_t kPerBlock = 256;
    Stored& operator[](std::uint32_t n) const { return blocks_[n / kPerBlock][n % kPerBlock]; }
    std::uint32_t used() const { return used_; }
    // Makes sure place used() exists; may throw, and then nothing changed. Past the places
    // the index can name it throws as when memory is out.
    void reserveNext();
    // Takes place used(), reserved before, for a record built there.
    void takeNext() { ++used_; }
    // Gives back the holes at the end, so that taking the last record away leaves none.
    void trimEnd();
    void setUsed(std::uint32_t used) { used_ = used; }
    std::uint32_t nextLive(std::uint32_t from) const {
      while (from < used_ && !(*this)[from].live) ++from;
      return from;
    }
    template <class F>
    void forEach(F&& f) const {
      for (std::uint32_t block = 0, left = used_; left > 0; ++block) {
        const std::uint32_t here = left < kPerBlock ? left : kPerBlock;
        const Stored* s = blocks_[block].get();
        for (std::uint32_t i = 0; i < here; ++i) f(s[i]);
        left -= here;
      }
    }

   private:
    std::vector<std::unique_ptr<Stored[]>> blocks_;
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
    static std::uint32_t hashOf(std::string_view call, std::string_view band) { return short_text::hashOf(call, band); }
    // Asks for the slot where a look-up of this hash starts, ahead of the look-up.
    void prefetch(std::uint32_t hash) const;
    // The place whose record `isKey` accepts among those of this hash, kNoPlace when none.
    template <class IsKey>
    [[gnu::always_inline]] std::uint32_t find(const Places& places, std::uint32_t hash, IsKey isKey) const;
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
    static Slot slotFor(std::uint32_t hash, std::uint32_t place) { return (hash >> 19) << kPlaceBits | place; }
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

  // How many stored records have each (band, country), and how many of those have a call:
  // whether a band has seen a country, and its multipliers. The score counts them by
  // continent too: a country's QSOs nearly always name one, the first one named with a
  // call here, and those that name another are counted by (band, country, continent) on
  // their own.
  struct OnBand {
    std::uint32_t records = 0, withCall = 0;
    Id continent = kNone;
    std::uint32_t onContinent = 0;  // of withCall, those naming that continent
  };
  using BandCountries = KeyedCounts<2, OnBand>;
  using OtherContinents = KeyedCounts<3, std::uint32_t>;
  // The count a record with a call of this continent is kept in.
  std::uint32_t& scoredCount(OnBand& onBand, Id band, Id country, Id continent);

  // The place of (call, band) whose hash is given, kNoPlace when it is not stored.
  std::uint32_t placeOf(std::string_view call, std::string_view band, std::uint32_t hash) const;
  QsoView viewOf(const Stored& s) const;
  bool hasCall(const Stored& s, std::string_view call) const;
  // What the record's texts take in the arena.
  std::size_t textBytes(const Stored& s) const;
  void squeezeOutHoles();

  Places places_;
  std::size_t live_ = 0;
  CallBandIndex byCallBand_;
  BandCountries countryCounts_;
  OtherContinents otherContinents_;
  CValueTable bands_, countries_, continents_, modes_, reports_;
  CTextArena texts_;
};

template <class F>
void CQsoArray::forEachScoredGroup(F&& f) const {
  countryCounts_.forEach([&](const BandCountries::Key& key, const OnBand& c) {
    if (c.continent != kNone) f(key[0], key[1], c.continent, static_cast<std::size_t>(c.onContinent));
  });
  otherContinents_.forEach([&](const OtherContinents::Key& key, std::uint32_t count) {
    f(key[0], key[1], key[2], static_cast<std::size_t>(count));
  });
}

template <class F>
void CQsoArray::forEachCountryOnBand(F&& f) const {
  countryCounts_.forEach([&](const BandCountries::Key& key, const OnBand& c) {
    if (c.records > 0) f(key[0], static_cast<std::size_t>(c.withCall));
  });
}

}  // namespace norvel
