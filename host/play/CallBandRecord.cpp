#include "host/play/CallBandRecord.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

namespace norvel::host {
namespace {

using CallBand = std::pair<std::string_view, std::string_view>;

// As far as the plug-in reads them: up to a zero byte (the list ends each text with one).
CallBand keyOf(const QsoList& qsos, std::uint32_t position) {
  return {qsos.text(position, QsoList::kCall).data(), qsos.text(position, QsoList::kBand).data()};
}

std::uint32_t hashOf(const CallBand& key) {
  const std::uint64_t h = std::hash<std::string_view>{}(key.first) * 31 + std::hash<std::string_view>{}(key.second);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace

std::size_t CallBandRecord::find(const QsoList& qsos, const CallBand& key, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const Slot& slot = slots_[s];
    if (slot.place == 0 || (slot.hash == hash && keyOf(qsos, slot.place - 1) == key)) return s;
  }
}

bool CallBandRecord::holds(const QsoList& qsos, std::uint32_t position) const {
  const CallBand key = keyOf(qsos, position);
  return holds(qsos, key.first, key.second);
}

bool CallBandRecord::holds(const QsoList& qsos, std::string_view call, std::string_view band) const {
  if (slots_.empty()) return false;
  const CallBand key(call, band);
  return slots_[find(qsos, key, hashOf(key))].place != 0;
}

bool CallBandRecord::enter(const QsoList& qsos, std::uint32_t position) {
  const CallBand key = keyOf(qsos, position);
  if (key.first.empty()) return false;
  if ((size_ + 1) * 2 > slots_.size()) grow(std::max<std::size_t>(16, slots_.size() * 2));
  const std::uint32_t hash = hashOf(key);
  Slot& slot = slots_[find(qsos, key, hash)];
  if (slot.place != 0) return false;
  slot = {hash, position + 1};
  ++size_;
  return true;
}

void CallBandRecord::reserve(std::size_t pairs) {
  std::size_t slots = 16;
  while (slots < pairs * 2) slots *= 2;
  if (slots > slots_.size()) grow(slots);
}

void CallBandRecord::grow(std::size_t slots) {
  std::vector<Slot> old(slots);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.place == 0) continue;
    std::size_t s = slot.hash & mask;
    while (slots_[s].place != 0) s = (s + 1) & mask;
    slots_[s] = slot;
  }
}

}  // namespace norvel::host
