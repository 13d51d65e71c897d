/*
 * Holds a log's QSOs in parts, each with fixed-size entries and one pool of bytes that they point
 * into by 32-bit places. New QSOs go to the last part; append(QsoList&&) moves another list's
 * parts behind these, so a reader first finds the part of a position through partOf().
 * sharedTexts_, lastShared_ and lastSharedSize_ speak of the last part's pool alone and must be
 * replaced whenever another part becomes the last.
 */
#include "host/log/QsoList.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace norvel::host {
namespace {

// Beyond this many distinct values a field is no longer one of the few that recur.
constexpr std::size_t kMostSharedTexts = 4096;

std::uint32_t checkedPlace(std::size_t place) {
  if (place > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("the log's texts exceed 4 GiB");
  return static_cast<std::uint32_t>(place);
}

}  // namespace

QsoList::Part& QsoList::last() {
  if (parts_.empty()) parts_.emplace_back();
  return parts_.back();
}

// Needs i below size(), and so a list that is not empty. The search stops at the first part that
// starts after i, and the one before it holds i: with parts starting at 0, 100 and 250, i = 100
// gives the second.
const QsoList::Part& QsoList::partOf(std::size_t i) const {
  if (parts_.size() == 1) return parts_.front();
  // A handful of parts, one a piece of the log read at once.
  const auto after = std::upper_bound(parts_.begin(), parts_.end(), i, [](std::size_t at, const Part& p) { return at < p.first; });
  return *(after - 1);
}

// Returns the place of the text itself, past its length: "20m" in an empty pool gets place 4 and
// leaves 8 bytes. text() relies on the length in front, cText() on the zero byte behind.
std::uint32_t QsoList::append(std::string_view text) {
  std::string& pool = last().pool;
  const auto length = checkedPlace(text.size());
  char lengthBytes[sizeof length];
  std::memcpy(lengthBytes, &length, sizeof length);
  pool.append(lengthBytes, sizeof length);
  const std::uint32_t place = checkedPlace(pool.size());
  pool.append(text);
  pool.push_back('\0');
  return place;
}

std::string_view QsoList::text(const Part& part, const Entry& e, Text which) {
  std::uint32_t length = 0;
  std::memcpy(&length, part.pool.data() + e.texts[which] - sizeof length, sizeof length);
  return {part.pool.data() + e.texts[which], length};
}

std::uint32_t QsoList::shared(Text field, std::string_view text) {
  const Part& part = last();
  // A part without entries must not take this short way: the remembered places and sizes may still
  // be 0, and an empty text would match place 0, which has no length in front.
  if (!part.entries.empty() && lastSharedSize_[field] == text.size() &&
      std::string_view(part.pool.data() + lastShared_[field], text.size()) == text) {
    return lastShared_[field];
  }
  std::uint32_t place;
  if (const auto it = sharedTexts_.find(text); it != sharedTexts_.end()) {
    place = it->second;
  } else {
    place = append(text);
    // Once the table is full a new value gets its own copy, though a run of QSOs repeating it
    // still shares that copy through lastShared_.
    if (sharedTexts_.size() < kMostSharedTexts) sharedTexts_.emplace(std::string(text), place);
  }
  lastShared_[field] = place;
  lastSharedSize_[field] = text.size();
  return place;
}

void QsoList::reserve(std::size_t qsos) {
  Part& part = last();
  if (qsos <= size()) return;
  // A capacity includes what the part already holds, so only the QSOs of earlier parts are taken
  // off: 400 QSOs with this part starting at 100 need room for 300.
  const std::size_t more = qsos - part.first;
  const std::size_t textPerQso = part.entries.empty() ? 32 : part.pool.size() / part.entries.size() + 1;
  part.entries.reserve(more);
  part.pool.reserve(more * textPerQso);
}

// The texts of q must not be views into this list, since the first append may move the pool under
// the others. The entry goes in last, so a throw on the way leaves size() as it was.
void QsoList::add(const Qso& q) {
  Entry e;
  e.dayCount = q.time.dayCount;
  e.status = q.time.status;
  e.offset = q.offset;
  // Kept relative to the part, so that append(QsoList&&) can renumber all its QSOs by one
  // addition.
  e.record = checkedPlace(q.record - last().recordsBefore);
  e.frequencyHz = q.frequencyHz;
  e.texts[kCall] = append(q.call);
  e.texts[kMode] = shared(kMode, q.mode);
  e.texts[kSentReport] = shared(kSentReport, q.sentReport);
  e.texts[kRcvdReport] = shared(kRcvdReport, q.rcvdReport);
  e.texts[kSentExchange] = append(q.sentExchange);
  e.texts[kRcvdExchange] = append(q.rcvdExchange);
  e.texts[kCountry] = shared(kCountry, q.country);
  e.texts[kContinent] = shared(kContinent, q.continent);
  e.texts[kBand] = shared(kBand, q.band);
  last().entries.push_back(e);
}

void QsoList::append(QsoList&& more, std::size_t recordsBefore) {
  if (more.empty()) return;
  if (!parts_.empty() && parts_.back().entries.empty()) parts_.pop_back();
  const std::size_t first = size();
  for (Part& part : more.parts_) {
    if (part.entries.empty()) continue;
    // Behind 150 QSOs, parts starting at 0 and 80 come to start at 150 and 230. Byte offsets are
    // left as they are.
    part.first += first;
    part.recordsBefore += recordsBefore;
    parts_.push_back(std::move(part));
  }
  // QSOs added from now on go where the other list would have put them.
  sharedTexts_ = std::move(more.sharedTexts_);
  std::copy(std::begin(more.lastShared_), std::end(more.lastShared_), lastShared_);
  std::copy(std::begin(more.lastSharedSize_), std::end(more.lastSharedSize_), lastSharedSize_);
  more = QsoList();
}

QsoCall QsoList::call(std::size_t i, COleDateTime& time) const {
  const Part& part = partOf(i);
  const Entry& e = part.entries[i - part.first];
  time = {e.dayCount, e.status};
  QsoCall c;
  c.call = cText(part, e, kCall);
  c.time = &time;
  c.frequencyHz = e.frequencyHz;
  c.mode = cText(part, e, kMode);
  c.sentReport = cText(part, e, kSentReport);
  c.rcvdReport = cText(part, e, kRcvdReport);
  c.sentExchange = cText(part, e, kSentExchange);
  c.rcvdExchange = cText(part, e, kRcvdExchange);
  c.country = cText(part, e, kCountry);
  c.continent = cText(part, e, kContinent);
  c.band = cText(part, e, kBand);
  return c;
}

Qso QsoList::at(std::size_t i) const {
  const Part& part = partOf(i);
  const Entry& e = part.entries[i - part.first];
  Qso q;
  q.record = e.record + part.recordsBefore;
  q.offset = static_cast<std::size_t>(e.offset);
  q.time = {e.dayCount, e.status};
  q.frequencyHz = e.frequencyHz;
  q.call = text(part, e, kCall);
  q.mode = text(part, e, kMode);
  q.sentReport = text(part, e, kSentReport);
  q.rcvdReport = text(part, e, kRcvdReport);
  q.sentExchange = text(part, e, kSentExchange);
  q.rcvdExchange = text(part, e, kRcvdExchange);
  q.country = text(part, e, kCountry);
  q.continent = text(part, e, kContinent);
  q.band = text(part, e, kBand);
  return q;
}

std::vector<std::uint32_t> QsoList::timeOrder() const {
  // Laid out flat, so that a comparison needs no search for the part. Day counts 5, 3, 3 give the
  // order 1, 2, 0.
  std::vector<double> times;
  times.reserve(size());
  for (const Part& part : parts_) {
    for (const Entry& e : part.entries) times.push_back(e.dayCount);
  }
  std::vector<std::uint32_t> order(times.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  const auto earlier = [&times](std::uint32_t a, std::uint32_t b) { return times[a] < times[b]; };
  // Most loggers export in time order already.
  if (!std::is_sorted(order.begin(), order.end(), earlier)) std::stable_sort(order.begin(), order.end(), earlier);
  return order;
}

std::size_t QsoList::distinctCallBands(std::span<const std::uint32_t> positions) const {
  // Open addressing over positions, each slot with its key's hash so that a probe seldom
  // has to read the texts: no allocation per QSO.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t place = 0;  // 0: free, else the position plus one
  };
  // A power of two lets a mask wrap the probe round, and twice the positions keep at least half
  // the slots free, so each probe ends: 9 positions take 32 slots.
  std::size_t capacity = 16;
  while (capacity < positions.size() * 2) capacity *= 2;
  std::vector<Slot> slots(capacity);
  const auto key = [this](std::size_t i) {
    const Part& part = partOf(i);
    const Entry& e = part.entries[i - part.first];
    // As far as the plug-in reads them.
    return std::pair<std::string_view, std::string_view>(cText(part, e, kCall), cText(part, e, kBand));
  };
  std::size_t distinct = 0;
  for (const std::uint32_t i : positions) {
    const auto [call, band] = key(i);
    if (call.empty()) continue;
    const std::size_t hash = std::hash<std::string_view>{}(call) * 31 + std::hash<std::string_view>{}(band);
    const auto hash32 = static_cast<std::uint32_t>(hash >> 16);
    for (std::size_t s = hash & (capacity - 1);; s = (s + 1) & (capacity - 1)) {
      if (slots[s].place == 0) {
        slots[s] = {hash32, static_cast<std::uint32_t>(i + 1)};
        ++distinct;
        break;
      }
      // Different keys can share a hash, so the texts decide; a mismatch moves on to the next
      // slot.
      if (slots[s].hash == hash32 && key(slots[s].place - 1) == std::pair(call, band)) break;
    }
  }
  return distinct;
}

}  // namespace norvel::host
