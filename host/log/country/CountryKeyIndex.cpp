#include "host/log/country/CountryKeyIndex.h"

namespace norvel::host {

void CountryKeyIndex::build(std::vector<Entry> entries, const std::string& keys, std::vector<bool>& listed) {
  entries_ = std::move(entries);
  std::size_t capacity = 16;
  while (capacity < entries_.size() * 2) capacity *= 2;
  const std::size_t mask = capacity - 1;
  slots_.assign(capacity, {});
  lengthsByStart_.assign(std::size_t{1} << 12, 0);
  // The slots are touched in the order of the file, which is no order in the table: each is
  // fetched some entries ahead, so that the wait for it overlaps the work on those.
  constexpr std::size_t kAhead = 16;
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
#if defined(__GNUC__)
    if (i + kAhead < entries_.size()) __builtin_prefetch(&slots_[entries_[i + kAhead].hash & mask], 1);
#endif
    const Entry& entry = entries_[i];
    const std::string_view key = keyOf(entry, keys);
    std::size_t slot = entry.hash & mask;
    bool listedBefore = false;
    for (; slots_[slot].hash != 0; slot = (slot + 1) & mask) {
      if (slots_[slot].hash == entry.hash && keyOf(entries_[slots_[slot].entry], keys) == key) {
        listedBefore = true;
        break;
      }
    }
    if (listedBefore) continue;
    slots_[slot] = {entry.hash, i};
    listed[entry.country] = true;
    // A key of 32 characters or more is found by its hash alone.
    if (!key.empty() && key.size() < 32) lengthsByStart_[startOf(key)] |= 1u << key.size();
  }
}

std::uint32_t CountryKeyIndex::find(std::string_view key, const std::string& keys) const {
  if (slots_.empty()) return kNone;
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t hash = hashOf(key);
  for (std::size_t slot = hash & mask; slots_[slot].hash != 0; slot = (slot + 1) & mask) {
    if (slots_[slot].hash != hash) continue;
    const Entry& entry = entries_[slots_[slot].entry];
    if (keyOf(entry, keys) == key) return entry.country;
  }
  return kNone;
}

}  // namespace norvel::host
