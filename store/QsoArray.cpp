#include "store/QsoArray.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace norvel {
namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

template <class Word>
std::uint64_t load(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

std::uint64_t step(std::uint64_t h, std::uint64_t word) {
  h = (h ^ word) * kMultiplier;
  return h ^ (h >> 29);
}

// Host texts are short (calls, bands, countries): up to eight bytes are read in one or two
// loads, overlapping, without a loop over bytes. The length goes in too, so that ("AB", "C")
// and ("A", "BC") hash apart.
std::uint64_t mixText(std::uint64_t h, std::string_view s) {
  const char* p = s.data();
  std::size_t n = s.size();
  std::uint64_t last = 0;
  if (n > 8) {
    for (; n > 8; p += 8, n -= 8) h = step(h, load<std::uint64_t>(p));
    last = load<std::uint64_t>(p + n - 8);
  } else if (n >= 4) {
    last = load<std::uint32_t>(p) | load<std::uint32_t>(p + n - 4) << 32;
  } else if (n > 0) {
    last = static_cast<unsigned char>(p[0]) | static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
  }
  return step(h ^ s.size(), last);
}

std::uint64_t hashPair(std::string_view a, std::string_view b) {
  std::uint64_t h = mixText(mixText(0, a), b);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 33);
}

}  // namespace

CQsoArray::CQsoArray() = default;
CQsoArray::~CQsoArray() = default;

std::uint32_t CQsoArray::RecordBlocks::store(CQsoRecord&& record) {
  std::uint32_t place;
  if (!freed_.empty()) {
    place = freed_.back();
    freed_.pop_back();
  } else {
    place = placesTaken_++;
    if (place / kPlacesPerBlock == blocks_.size()) blocks_.push_back(std::make_unique<Place[]>(kPlacesPerBlock));
    live_.push_back(false);
  }
  std::construct_at(&(*this)[place], std::move(record));
  live_[place] = true;
  return place;
}

void CQsoArray::RecordBlocks::release(std::uint32_t place) {
  std::destroy_at(&(*this)[place]);
  live_[place] = false;
  freed_.push_back(place);
}

void CQsoArray::RecordBlocks::clear() {
  for (std::uint32_t place = 0; place < placesTaken_; ++place) {
    if (live_[place]) std::destroy_at(&(*this)[place]);
  }
  // The blocks stay: the host rescores by emptying the store and adding the same log again.
  live_.clear();
  freed_.clear();
  placesTaken_ = 0;
}

CQsoArray::CallBandIndex::Probe CQsoArray::CallBandIndex::probe(const RecordBlocks& records, std::string_view call,
                                                                 std::string_view band) const {
  const auto hash = static_cast<std::uint32_t>(hashPair(call, band));
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.place == kNone) return {i, hash, kNone};
    if (s.hash == hash) {
      const CQsoRecord& r = records[s.place];
      if (r.call == call && r.band == band) return {i, hash, s.place};
    }
  }
}

void CQsoArray::CallBandIndex::reserveOneMore() {
  // At most half full, so that a miss ends after a slot or two.
  if (2 * (count_ + 1) <= slots_.size()) return;
  std::vector<Slot> old(2 * slots_.size());
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.place == kNone) continue;
    std::size_t i = s.hash & mask;
    while (slots_[i].place != kNone) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void CQsoArray::CallBandIndex::fill(const Probe& absent, std::uint32_t place) {
  slots_[absent.slot] = {absent.hash, place};
  ++count_;
}

void CQsoArray::CallBandIndex::erase(const Probe& present) {
  // Pull later slots of the run back over the hole where their home allows it, so that no
  // search stops short at a gap.
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = present.slot;
  for (std::size_t next = (hole + 1) & mask; slots_[next].place != kNone; next = (next + 1) & mask) {
    const std::size_t home = slots_[next].hash & mask;
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = Slot{};
  --count_;
}

void CQsoArray::CallBandIndex::clear() {
  // Keeps its size: the next run of the same log needs as many slots.
  std::fill(slots_.begin(), slots_.end(), Slot{});
  count_ = 0;
}

std::size_t CQsoArray::BandCountryHash::operator()(const BandCountryView& k) const {
  return static_cast<std::size_t>(hashPair(k.band, k.country));
}

bool CQsoArray::add(CQsoRecord record) {
  byCallBand_.reserveOneMore();
  const auto probe = byCallBand_.probe(records_, record.call, record.band);
  if (probe.place != CallBandIndex::kNone) return false;
  const std::uint32_t place = records_.store(std::move(record));
  byCallBand_.fill(probe, place);
  CQsoRecord& stored = records_[place];
  order_.push_back(&stored);
  const auto count = countryCounts_.find(BandCountryView{stored.band, stored.country});
  if (count != countryCounts_.end()) {
    ++count->second;
  } else {
    countryCounts_.emplace(BandCountry{stored.band, stored.country}, 1);
  }
  return true;
}

bool CQsoArray::remove(std::string_view call, std::string_view band) {
  const auto probe = byCallBand_.probe(records_, call, band);
  if (probe.place == CallBandIndex::kNone) return false;
  const CQsoRecord* record = &records_[probe.place];

  const auto count = countryCounts_.find(BandCountryView{record->band, record->country});
  if (--count->second == 0) countryCounts_.erase(count);

  order_.erase(std::find(order_.begin(), order_.end(), record));
  byCallBand_.erase(probe);
  records_.release(probe.place);
  return true;
}

const CQsoRecord* CQsoArray::find(std::string_view call, std::string_view band) const {
  const std::uint32_t place = byCallBand_.probe(records_, call, band).place;
  return place == CallBandIndex::kNone ? nullptr : &records_[place];
}

bool CQsoArray::hasCountryOnBand(std::string_view band, std::string_view country) const {
  return countryCounts_.contains(BandCountryView{band, country});
}

void CQsoArray::clear() {
  byCallBand_.clear();
  countryCounts_.clear();
  order_.clear();
  records_.clear();
}

}  // namespace norvel
