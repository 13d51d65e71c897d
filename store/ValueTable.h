// The texts of a field that takes few values (bands, modes, countries, continents,
// reports), each held once and named by a number: a stored QSO keeps four bytes where it
// would keep a text. Within a run a value is never given up, so a number stays valid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "store/ShortText.h"
#include "store/TextArena.h"

namespace norvel {

class CValueTable {
 public:
  using Id = std::uint32_t;
  static constexpr Id kNone = UINT32_MAX;

  CValueTable();
  // The text's number, the text taken in when new. May throw std::bad_alloc, the table
  // then holding what it held.
  Id add(std::string_view text);
  // The text's number, or kNone.
  Id find(std::string_view text) const {
    return last_ != kNone && short_text::sameText(texts_[last_], text) ? last_ : lookUp(text);
  }
  std::string_view text(Id id) const { return texts_[id]; }
  std::size_t size() const { return texts_.size(); }
  void clear();

 private:
  static std::uint32_t hashOf(std::string_view text);
  Id lookUp(std::string_view text) const;
  void grow();

  CTextArena arena_;
  std::vector<std::string_view> texts_;  // by number, into arena_, which never moves them
  // Open addressing, at most half full: numbers, kNone where free.
  std::vector<Id> slots_;
  // Runs of QSOs mostly repeat the value before; a hit costs one comparison.
  mutable Id last_ = kNone;
};

}  // namespace norvel
