// The QSOs of the current run in the order they were first added, unique by (call, band).
//
// Records are built in blocks that never move, so that the order vector moves only
// pointers, and two indexes answer the loggers' questions (is this call stored on this
// band, has this band seen this country) without walking the log.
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
 public:
  class const_iterator {
   public:
    using Base = std::vector<CQsoRecord*>::const_iterator;
    explicit const_iterator(Base at) : at_(at) {}
    const CQsoRecord& operator*() const { return **at_; }
    const CQsoRecord* operator->() const { return *at_; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    Base at_;
  };

  CQsoArray();
  CQsoArray(const CQsoArray&) = delete;
  CQsoArray& operator=(const CQsoArray&) = delete;
  ~CQsoArray();

  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  const CQsoRecord& operator[](std::size_t i) const { return *order_[i]; }
  const_iterator begin() const { return const_iterator(order_.begin()); }
  const_iterator end() const { return const_iterator(order_.end()); }

  // Appends the record unless one with its (call, band) is stored; true when appended.
  bool add(CQsoRecord record);
  // Removes the record with this (call, band), later records moving up; true when found.
  bool remove(std::string_view call, std::string_view band);
  const CQsoRecord* find(std::string_view call, std::string_view band) const;
  bool hasCountryOnBand(std::string_view band, std::string_view country) const;
  void clear();

 private:
  // Where records live: places in fixed blocks, a removed record's place reused first.
  class RecordBlocks {
   public:
    RecordBlocks() = default;
    RecordBlocks(const RecordBlocks&) = delete;
    RecordBlocks& operator=(const RecordBlocks&) = delete;
    ~RecordBlocks() { clear(); }

    std::uint32_t store(CQsoRecord&& record);
    void release(std::uint32_t place);
    CQsoRecord& operator[](std::uint32_t place) const {
      return blocks_[place / kPlacesPerBlock][place % kPlacesPerBlock].record;
    }
    void clear();

   private:
    union Place {
      Place() {}
      ~Place() {}
      CQsoRecord record;
    };
    static constexpr std::uint32_t kPlacesPerBlock = 256;
    std::vector<std::unique_ptr<Place[]>> blocks_;
    std::vector<bool> live_;
    std::uint32_t placesTaken_ = 0;
    std::vector<std::uint32_t> freed_;
  };

  // (call, band) -> place, open addressing with linear probing: no allocation per record,
  // and a look-up touches one slot and the record it names.
  class CallBandIndex {
   public:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // The slot holding (call, band), or the empty one where it would go.
    struct Probe {
      std::size_t slot;
      std::uint32_t hash;
      std::uint32_t place;  // kNone when absent
    };
    Probe probe(const RecordBlocks& records, std::string_view call, std::string_view band) const;
    // Makes room for one more key; a probe taken before it is void.
    void reserveOneMore();
    void fill(const Probe& absent, std::uint32_t place);
    void erase(const Probe& present);
    void clear();

   private:
    struct Slot {
      std::uint32_t hash;
      std::uint32_t place = kNone;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(16);
    std::size_t count_ = 0;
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

  RecordBlocks records_;
  std::vector<CQsoRecord*> order_;
  CallBandIndex byCallBand_;
  // How many stored records have each (band, country); an entry at zero is erased.
  std::unordered_map<BandCountry, std::size_t, BandCountryHash, BandCountryEqual> countryCounts_;
};

}  // namespace norvel
