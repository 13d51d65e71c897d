#include "store/ValueTable.h"

#include <algorithm>
#include <new>


namespace norvel {

CValueTable::CValueTable() : slots_(16, kNone) {}

std::uint32_t CValueTable::hashOf(std::string_view text) {
  return short_text::hashOf(text);
}

CValueTable::Id CValueTable::lookUp(std::string_view text) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hashOf(text) & mask;; i = (i + 1) & mask) {
    const Id id = slots_[i];
    if (id == kNone) return kNone;
    if (short_text::sameText(texts_[id], text)) return last_ = id;
  }
}

void CValueTable::grow() {
  std::vector<Id> grown(2 * slots_.size(), kNone);
  const std::size_t mask = grown.size() - 1;
  for (Id id = 0; id < texts_.size(); ++id) {
    std::size_t i = hashOf(texts_[id]) & mask;
    while (grown[i] != kNone) i = (i + 1) & mask;
    grown[i] = id;
  }
  slots_.swap(grown);
}

CValueTable::Id CValueTable::add(std::string_view text) {
  if (const Id known = find(text); known != kNone) return known;
  if (texts_.size() >= kNone - 1) throw std::bad_alloc();
  // All the memory first: the text, its place in the list, room in the slots.
  const std::size_t bytes = CTextArena::bytesFor(text);
  const CTextArena::Position at = arena_.reserve(bytes);
  if (texts_.size() == texts_.capacity()) texts_.reserve(std::max<std::size_t>(16, 2 * texts_.capacity()));
  if (2 * (texts_.size() + 1) > slots_.size()) grow();

  char* bytesAt = arena_.startRun(at, bytes);
  CTextArena::put(bytesAt, text);
  const std::string_view kept(bytesAt + (bytes - text.size()), text.size());
  const Id id = static_cast<Id>(texts_.size());
  texts_.push_back(kept);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hashOf(text) & mask;
  while (slots_[i] != kNone) i = (i + 1) & mask;
  slots_[i] = id;
  return last_ = id;
}

void CValueTable::clear() {
  std::fill(slots_.begin(), slots_.end(), kNone);
  texts_.clear();
  arena_.clear();
  last_ = kNone;
}

}  // namespace norvel
