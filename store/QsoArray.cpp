#include "store/QsoArray.h"

#include <algorithm>
#include <cstring>
#include <new>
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

void CQsoArray::Places::reserveNext() {
  if (used_ >= CallBandIndex::kMostPlaces) throw std::bad_alloc();
  if (used_ / kPerBlock < blocks_.size()) return;
  auto block = std::make_unique<Place[]>(kPerBlock);
  blocks_.push_back(std::move(block));
}

void CQsoArray::Places::trimEnd() {
  while (used_ > 0 && !(*this)[used_ - 1].live) --used_;
}

void CQsoArray::Places::clear() {
  for (std::uint32_t n = 0; n < used_; ++n) {
    Place& place = (*this)[n];
    if (place.live) std::destroy_at(&place.record);
    place.live = false;
  }
  // The blocks stay: the host rescores by emptying the store and adding the same log again.
  used_ = 0;
}

CQsoArray::CallBandIndex::CallBandIndex() : shards_(std::size_t{1} << kShardBits) {}

std::uint32_t CQsoArray::CallBandIndex::hashOf(std::string_view call, std::string_view band) {
  return static_cast<std::uint32_t>(hashPair(call, band));
}

void CQsoArray::CallBandIndex::prefetch(std::uint32_t hash) const {
  const Shard& shard = shardOf(hash);
  __builtin_prefetch(&shard.slots[hash & (shard.slots.size() - 1)]);
}

std::uint32_t CQsoArray::CallBandIndex::find(const Places& places, std::uint32_t hash, std::string_view call,
                                             std::string_view band) const {
  const Shard& shard = shardOf(hash);
  const std::size_t mask = shard.slots.size() - 1;
  const Slot wanted = slotFor(hash, 0);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot s = shard.slots[i];
    if (s == kEmpty) return kNone;
    if ((s & ~kPlaceMask) == wanted) {
      const Places::Place& p = places[s & kPlaceMask];
      if (p.hash == hash && p.record.call == call && p.record.band == band) return s & kPlaceMask;
    }
  }
}

void CQsoArray::CallBandIndex::reserveOneMore(const Places& places, std::uint32_t hash) {
  Shard& shard = shardOf(hash);
  // At most half full, so that a miss ends after a slot or two.
  if (2 * (shard.count + 1) <= shard.slots.size()) return;
  std::vector<Slot> grown(2 * shard.slots.size(), kEmpty);
  const std::size_t mask = grown.size() - 1;
  for (const Slot s : shard.slots) {
    if (s == kEmpty) continue;
    std::size_t i = places[s & kPlaceMask].hash & mask;
    while (grown[i] != kEmpty) i = (i + 1) & mask;
    grown[i] = s;
  }
  shard.slots.swap(grown);
}

void CQsoArray::CallBandIndex::insert(std::uint32_t hash, std::uint32_t place) {
  Shard& shard = shardOf(hash);
  const std::size_t mask = shard.slots.size() - 1;
  std::size_t i = hash & mask;
  while (shard.slots[i] != kEmpty) i = (i + 1) & mask;
  shard.slots[i] = slotFor(hash, place);
  ++shard.count;
}

std::size_t CQsoArray::CallBandIndex::slotOf(const Shard& shard, std::uint32_t hash, std::uint32_t place) {
  const std::size_t mask = shard.slots.size() - 1;
  std::size_t i = hash & mask;
  while (shard.slots[i] != slotFor(hash, place)) i = (i + 1) & mask;
  return i;
}

void CQsoArray::CallBandIndex::erase(const Places& places, std::uint32_t hash, std::uint32_t place) {
  // Pull later slots of the run back over the hole where their home allows it, so that no
  // search stops short at a gap.
  Shard& shard = shardOf(hash);
  std::vector<Slot>& slots = shard.slots;
  const std::size_t mask = slots.size() - 1;
  std::size_t hole = slotOf(shard, hash, place);
  for (std::size_t next = (hole + 1) & mask; slots[next] != kEmpty; next = (next + 1) & mask) {
    const std::size_t home = places[slots[next] & kPlaceMask].hash & mask;
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      slots[hole] = slots[next];
      hole = next;
    }
  }
  slots[hole] = kEmpty;
  --shard.count;
}

void CQsoArray::CallBandIndex::move(std::uint32_t hash, std::uint32_t from, std::uint32_t to) {
  Shard& shard = shardOf(hash);
  shard.slots[slotOf(shard, hash, from)] = slotFor(hash, to);
}

void CQsoArray::CallBandIndex::clear() {
  // Each shard keeps its size: the next run of the same log needs as many slots.
  for (Shard& shard : shards_) {
    std::fill(shard.slots.begin(), shard.slots.end(), kEmpty);
    shard.count = 0;
  }
}

std::size_t CQsoArray::BandCountryHash::operator()(const BandCountryView& k) const {
  return static_cast<std::size_t>(hashPair(k.band, k.country));
}

bool CQsoArray::add(const QsoView& qso) {
  const std::uint32_t hash = CallBandIndex::hashOf(qso.call, qso.band);
  // On a large log the index slot is far from the cache: it is asked for now, and the
  // record is built in the next place while it comes. A duplicate's record is taken down.
  byCallBand_.prefetch(hash);
  places_.reserveNext();
  const std::uint32_t at = places_.used();
  Places::Place& place = places_[at];
  std::construct_at(&place.record);
  try {
    CQsoRecord& r = place.record;
    r.call.assign(qso.call);
    r.country.assign(qso.country);
    r.continent.assign(qso.continent);
    r.band.assign(qso.band);
    r.mode.assign(qso.mode);
    r.rcvdReport.assign(qso.rcvdReport);
    r.sentReport.assign(qso.sentReport);
    r.rcvdExchange.assign(qso.rcvdExchange);
    r.sentExchange.assign(qso.sentExchange);
    r.frequencyKHz = qso.frequencyKHz;
    r.time = qso.time;
  } catch (...) {
    std::destroy_at(&place.record);
    throw;
  }
  if (byCallBand_.find(places_, hash, qso.call, qso.band) != kNone) {
    std::destroy_at(&place.record);
    return false;
  }

  // Everything that may need memory comes before the record is entered, so that a failure
  // leaves no trace but room that is reused.
  auto count = countryCounts_.find(BandCountryView{qso.band, qso.country});
  const bool newCountry = count == countryCounts_.end();
  try {
    byCallBand_.reserveOneMore(places_, hash);
    if (newCountry) count = countryCounts_.emplace(BandCountry{std::string(qso.band), std::string(qso.country)}, 0).first;
  } catch (...) {
    std::destroy_at(&place.record);
    throw;
  }

  place.hash = hash;
  place.live = true;
  places_.takeNext();
  byCallBand_.insert(hash, at);
  ++count->second;
  ++live_;
  return true;
}

bool CQsoArray::remove(std::string_view call, std::string_view band) {
  const std::uint32_t hash = CallBandIndex::hashOf(call, band);
  const std::uint32_t at = byCallBand_.find(places_, hash, call, band);
  if (at == kNone) return false;
  Places::Place& place = places_[at];

  const auto count = countryCounts_.find(BandCountryView{place.record.band, place.record.country});
  if (--count->second == 0) countryCounts_.erase(count);
  byCallBand_.erase(places_, hash, at);
  std::destroy_at(&place.record);
  place.live = false;
  --live_;

  places_.trimEnd();
  // A small log's holes cost nothing worth a pass.
  constexpr std::uint32_t kFewestPlacesToSqueeze = 64;
  const std::uint32_t used = places_.used();
  if (used >= kFewestPlacesToSqueeze && 4 * (used - live_) >= used) squeezeOutHoles();
  return true;
}

void CQsoArray::squeezeOutHoles() {
  // Records move down in order, so the order of first addition stays; moving a record's
  // texts cannot fail, and the index learns each new place from the record's kept hash.
  std::uint32_t to = 0;
  for (std::uint32_t from = 0; from < places_.used(); ++from) {
    Places::Place& source = places_[from];
    if (!source.live) continue;
    if (from != to) {
      Places::Place& target = places_[to];
      std::construct_at(&target.record, std::move(source.record));
      std::destroy_at(&source.record);
      target.hash = source.hash;
      target.live = true;
      source.live = false;
      byCallBand_.move(source.hash, from, to);
    }
    ++to;
  }
  places_.setUsed(to);
}

const CQsoRecord& CQsoArray::operator[](std::size_t i) const {
  if (places_.used() == live_) return places_[static_cast<std::uint32_t>(i)].record;
  auto it = begin();
  for (; i > 0; --i) ++it;
  return *it;
}

const CQsoRecord* CQsoArray::find(std::string_view call, std::string_view band) const {
  const std::uint32_t place = byCallBand_.find(places_, CallBandIndex::hashOf(call, band), call, band);
  return place == kNone ? nullptr : &places_[place].record;
}

bool CQsoArray::hasCountryOnBand(std::string_view band, std::string_view country) const {
  return countryCounts_.contains(BandCountryView{band, country});
}

void CQsoArray::clear() {
  byCallBand_.clear();
  countryCounts_.clear();
  places_.clear();
  live_ = 0;
}

}  // namespace norvel
