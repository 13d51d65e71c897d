#include "store/QsoArray.h"

#include <algorithm>
#include <new>
#include <utility>

#include "store/ShortText.h"

namespace norvel {

CQsoArray::CQsoArray() = default;
CQsoArray::~CQsoArray() = default;

void CQsoArray::Places::reserveNext() {
  if (used_ >= CallBandIndex::kMostPlaces) throw std::bad_alloc();
  if (used_ / kPerBlock < blocks_.size()) return;
  auto block = std::make_unique_for_overwrite<Stored[]>(kPerBlock);
  blocks_.push_back(std::move(block));
}

void CQsoArray::Places::trimEnd() {
  while (used_ > 0 && !(*this)[used_ - 1].live) --used_;
}

CQsoArray::CallBandIndex::CallBandIndex() : shards_(std::size_t{1} << kShardBits) {}

void CQsoArray::CallBandIndex::prefetch(std::uint32_t hash) const {
  const Shard& shard = shardOf(hash);
  __builtin_prefetch(&shard.slots[hash & (shard.slots.size() - 1)]);
}

template <class IsKey>
inline std::uint32_t CQsoArray::CallBandIndex::find(const Places& places, std::uint32_t hash, IsKey isKey) const {
  const Shard& shard = shardOf(hash);
  const std::size_t mask = shard.slots.size() - 1;
  const Slot wanted = slotFor(hash, 0);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot s = shard.slots[i];
    if (s == kEmpty) return kNoPlace;
    if ((s & ~kPlaceMask) == wanted) {
      if (isKey(places[s & kPlaceMask])) return s & kPlaceMask;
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

QsoView CQsoArray::viewOf(const Stored& s) const {
  QsoView q;
  const char* at = texts_.bytes(s.texts);
  if (s.callBytes == kLongCall) {
    at = CTextArena::read(at, q.call);
  } else {
    q.call = {s.call, s.callBytes};
  }
  at = CTextArena::read(at, q.rcvdExchange);
  CTextArena::read(at, q.sentExchange);
  q.country = countries_.text(s.country);
  q.continent = continents_.text(s.continent);
  q.band = bands_.text(s.band);
  q.mode = modes_.text(s.mode);
  q.rcvdReport = reports_.text(s.rcvdReport);
  q.sentReport = reports_.text(s.sentReport);
  q.frequencyKHz = s.frequencyKHz;
  q.time = s.time;
  return q;
}

std::size_t CQsoArray::textBytes(const Stored& s) const {
  const char* const start = texts_.bytes(s.texts);
  std::string_view ignored;
  const char* at = start;
  for (int text = s.callBytes == kLongCall ? 0 : 1; text < 3; ++text) at = CTextArena::read(at, ignored);
  return static_cast<std::size_t>(at - start);
}

bool CQsoArray::add(const QsoView& qso) {
  // On a large log the index slot is far from the cache: it is asked for now, and every
  // value goes into its table while it comes (a value that no QSO keeps is harmless).
  const std::uint32_t hash = CallBandIndex::hashOf(qso.call, qso.band);
  byCallBand_.prefetch(hash);
  const Id band = bands_.add(qso.band);
  const Id country = countries_.add(qso.country);
  const Id continent = continents_.add(qso.continent);
  const Id mode = modes_.add(qso.mode);
  const Id rcvdReport = reports_.add(qso.rcvdReport);
  const Id sentReport = reports_.add(qso.sentReport);
  if (placeOf(qso.call, qso.band, hash) != kNoPlace) return false;

  // Everything that may need memory comes before the record is entered, so that a failure
  // leaves no trace but room that is reused.
  const bool longCall = qso.call.size() > kInlineCall;
  const std::size_t bytes = (longCall ? CTextArena::bytesFor(qso.call) : 0) + CTextArena::bytesFor(qso.rcvdExchange) +
                            CTextArena::bytesFor(qso.sentExchange);
  places_.reserveNext();
  byCallBand_.reserveOneMore(places_, hash);
  countryCounts_.reserveOneMore();
  otherContinents_.reserveOneMore();
  const CTextArena::Position texts = texts_.reserve(bytes);

  char* at = texts_.startRun(texts, bytes);
  if (longCall) at = CTextArena::put(at, qso.call);
  at = CTextArena::put(at, qso.rcvdExchange);
  CTextArena::put(at, qso.sentExchange);
  const std::uint32_t place = places_.used();
  Stored& r = places_[place];
  r = Stored{{}, band, 0, true, hash, texts, qso.frequencyKHz, qso.time, country, continent, mode, rcvdReport, sentReport, 0};
  if (longCall) {
    r.callBytes = kLongCall;
  } else {
    short_text::copyText(r.call, qso.call.data(), qso.call.size());
    r.callBytes = static_cast<std::uint8_t>(qso.call.size());
  }
  places_.takeNext();
  byCallBand_.insert(hash, place);
  OnBand& onBand = countryCounts_.at({band, country});
  ++onBand.records;
  if (r.hasCall()) {
    ++onBand.withCall;
    ++scoredCount(onBand, band, country, continent);
  }
  ++live_;
  return true;
}

std::uint32_t& CQsoArray::scoredCount(OnBand& onBand, Id band, Id country, Id continent) {
  // The first continent stays the pair's for the run, so that a removal finds its record's
  // count where the add put it.
  if (onBand.continent == kNone) onBand.continent = continent;
  return onBand.continent == continent ? onBand.onContinent : otherContinents_.at({band, country, continent});
}

bool CQsoArray::remove(std::string_view call, std::string_view band) {
  const std::uint32_t hash = CallBandIndex::hashOf(call, band);
  const std::uint32_t at = placeOf(call, band, hash);
  if (at == kNoPlace) return false;
  Stored& record = places_[at];

  OnBand& onBand = countryCounts_.at({record.band, record.country});
  --onBand.records;
  if (record.hasCall()) {
    --onBand.withCall;
    --scoredCount(onBand, record.band, record.country, record.continent);
  }
  byCallBand_.erase(places_, hash, at);
  record.live = false;
  --live_;

  places_.trimEnd();
  if (places_.used() == 0) {
    texts_.clear();
  } else if (places_.used() <= at) {
    const Stored& last = places_[places_.used() - 1];
    texts_.cutAfter(last.texts, textBytes(last));
  }
  // A small log's holes cost nothing worth a pass.
  constexpr std::uint32_t kFewestPlacesToSqueeze = 64;
  const std::uint32_t used = places_.used();
  if (used >= kFewestPlacesToSqueeze && 4 * (used - live_) >= used) squeezeOutHoles();
  return true;
}

void CQsoArray::squeezeOutHoles() {
  // Records move down in order, so the order of first addition stays, and their texts move
  // down with them; neither needs memory, and the index learns each new place from the
  // record's kept hash.
  CTextArena::Packer texts(texts_);
  std::uint32_t to = 0;
  for (std::uint32_t from = 0; from < places_.used(); ++from) {
    Stored& source = places_[from];
    if (!source.live) continue;
    const CTextArena::Position moved = texts.move(source.texts, textBytes(source));
    if (from != to) {
      Stored& target = places_[to];
      target = source;
      source.live = false;
      byCallBand_.move(target.hash, from, to);
    }
    places_[to].texts = moved;
    ++to;
  }
  texts.finish();
  places_.setUsed(to);
}

QsoView CQsoArray::operator[](std::size_t i) const {
  if (places_.used() == live_) return viewOf(places_[static_cast<std::uint32_t>(i)]);
  auto it = begin();
  for (; i > 0; --i) ++it;
  return *it;
}

std::uint32_t CQsoArray::placeOf(std::string_view call, std::string_view band, std::uint32_t hash) const {
  return byCallBand_.find(places_, hash, [&](const Stored& r) {
    return hasCall(r, call) && short_text::sameText(bands_.text(r.band), band);
  });
}

bool CQsoArray::hasCall(const Stored& s, std::string_view call) const {
  if (s.callBytes != kLongCall) return short_text::sameText({s.call, s.callBytes}, call);
  std::string_view stored;
  CTextArena::read(texts_.bytes(s.texts), stored);
  return short_text::sameText(stored, call);
}

bool CQsoArray::contains(std::string_view call, std::string_view band) const {
  return placeOf(call, band, CallBandIndex::hashOf(call, band)) != kNoPlace;
}

CQsoArray::Found CQsoArray::find(std::string_view call, std::string_view band) const {
  const std::uint32_t at = placeOf(call, band, CallBandIndex::hashOf(call, band));
  return at == kNoPlace ? Found() : Found(viewOf(places_[at]));
}

bool CQsoArray::hasCountryOnBand(std::string_view bandText, std::string_view countryText) const {
  const Id band = bands_.find(bandText);
  if (band == kNone) return false;
  const Id country = countries_.find(countryText);
  if (country == kNone) return false;
  const OnBand* onBand = countryCounts_.find({band, country});
  return onBand && onBand->records > 0;
}

void CQsoArray::clear() {
  byCallBand_.clear();
  countryCounts_.clear();
  otherContinents_.clear();
  for (CValueTable* table : {&bands_, &countries_, &continents_, &modes_, &reports_}) table->clear();
  texts_.clear();
  places_.setUsed(0);
  live_ = 0;
}

}  // namespace norvel
