// The QSOs in the order a run played them, each with what the plug-in said of it. A QSO is
// made from the log's list when it is asked for, so that a long run keeps no second copy
// of its log (a copy of 100,000 QSOs is 20 MB of fresh memory); a test hands over QSOs of
// its own making instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "host/log/QsoList.h"

namespace norvel::host {

// A call status, the exchange rule's answer and whether the add stored the QSO in one
// byte, as a run keeps them.
namespace answer {
constexpr std::uint8_t kExchangeValid = 0x80;
constexpr std::uint8_t kNotStored = 0x40;  // AddData0 answered 0: no memory to keep it
constexpr std::uint8_t kStatusBits = 0x3F;
inline std::uint8_t of(int callStatus, bool exchangeValid, bool stored = true) {
  return static_cast<std::uint8_t>((callStatus & kStatusBits) | (exchangeValid ? kExchangeValid : 0) |
                                   (stored ? 0 : kNotStored));
}
inline int callStatus(std::uint8_t a) { return a & kStatusBits; }
inline bool exchangeValid(std::uint8_t a) { return (a & kExchangeValid) != 0; }
inline bool stored(std::uint8_t a) { return (a & kNotStored) == 0; }
}  // namespace answer

// The list's QSO at, with what the plug-in said of it.
inline Qso playedQso(const QsoList& list, std::size_t at, std::uint8_t said) {
  Qso q = list.at(at);
  q.callStatus = answer::callStatus(said);
  q.exchangeValid = answer::exchangeValid(said);
  return q;
}

class PlayedList {
 public:
  class const_iterator {
   public:
    using value_type = Qso;
    using difference_type = std::ptrdiff_t;
    using reference = Qso;
    using iterator_category = std::input_iterator_tag;
    const_iterator(const PlayedList& list, std::size_t place) : list_(&list), place_(place) {}
    Qso operator*() const { return (*list_)[place_]; }
    const_iterator& operator++() {
      ++place_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return place_ == other.place_; }

   private:
    const PlayedList* list_;
    std::size_t place_;
  };

  PlayedList() = default;
  // QSOs made elsewhere, read as played; they must outlive this. Not explicit, so that
  // a list of QSOs goes wherever played QSOs do.
  PlayedList(std::span<const Qso> made) : made_(made) {}
  PlayedList(const std::vector<Qso>& made) : made_(made) {}
  // The QSOs of the list at the positions of order, each with its answer (as many as were
  // played); the list must outlive this and stay unchanged.
  PlayedList(const QsoList& list, std::vector<std::uint32_t> order, std::vector<std::uint8_t> answers)
      : list_(&list), order_(std::move(order)), answers_(std::move(answers)) {
    if (order_.size() > answers_.size()) order_.resize(answers_.size());
  }

  std::size_t size() const { return list_ ? order_.size() : made_.size(); }
  bool empty() const { return size() == 0; }
  Qso operator[](std::size_t place) const {
    return list_ ? playedQso(*list_, order_[place], answers_[place]) : made_[place];
  }
  const_iterator begin() const { return {*this, 0}; }
  const_iterator end() const { return {*this, size()}; }

  // What the rates read of a QSO, without making the rest of it.
  COleDateTime time(std::size_t place) const { return list_ ? list_->time(order_[place]) : made_[place].time; }
  std::string_view band(std::size_t place) const {
    return list_ ? list_->text(order_[place], QsoList::kBand) : made_[place].band;
  }
  int callStatus(std::size_t place) const {
    return list_ ? answer::callStatus(answers_[place]) : made_[place].callStatus;
  }

 private:
  std::span<const Qso> made_;
  const QsoList* list_ = nullptr;
  std::vector<std::uint32_t> order_;
  std::vector<std::uint8_t> answers_;
};

}  // namespace norvel::host
