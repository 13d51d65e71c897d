// The QSOs of the current run in the order they were first added, unique by (call, band).
//
// Records live on the heap so that the order vector moves only pointers, and two hash
// indexes answer the loggers' questions (is this call stored on this band, has this band
// seen this country) without walking the log.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "store/QsoRecord.h"

namespace norvel {

class CQsoArray {
 public:
  class const_iterator {
   public:
    using Base = std::vector<std::unique_ptr<CQsoRecord>>::const_iterator;
    explicit const_iterator(Base at) : at_(at) {}
    const CQsoRecord& operator*() const { return **at_; }
    const CQsoRecord* operator->() const { return at_->get(); }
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
  struct CallBand {
    std::string_view call, band;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const CallBand& k) const;
    std::size_t operator()(const CQsoRecord* r) const { return (*this)(CallBand{r->call, r->band}); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static CallBand key(const CallBand& k) { return k; }
    static CallBand key(const CQsoRecord* r) { return {r->call, r->band}; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return key(a).call == key(b).call && key(a).band == key(b).band;
    }
  };

  static std::string bandCountryKey(std::string_view band, std::string_view country);

  std::vector<std::unique_ptr<CQsoRecord>> order_;
  std::unordered_set<const CQsoRecord*, KeyHash, KeyEqual> byCallBand_;
  // How many stored records have each (band, country); an entry at zero is erased.
  std::unordered_map<std::string, std::size_t> countryCounts_;
};

}  // namespace norvel
