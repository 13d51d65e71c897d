#include "host/adif/QsoList.h"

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

std::uint32_t QsoList::append(std::string_view text) {
  const auto length = checkedPlace(text.size());
  char lengthBytes[sizeof length];
  std::memcpy(lengthBytes, &length, sizeof length);
  pool_.append(lengthBytes, sizeof length);
  const std::uint32_t place = checkedPlace(pool_.size());
  pool_.append(text);
  pool_.push_back('\0');
  return place;
}

std::string_view QsoList::text(const Entry& e, Text which) const {
  std::uint32_t length = 0;
  std::memcpy(&length, pool_.data() + e.texts[which] - sizeof length, sizeof length);
  return {pool_.data() + e.texts[which], length};
}

std::uint32_t QsoList::shared(Text field, std::string_view text) {
  if (!entries_.empty() && lastSharedSize_[field] == text.size() &&
      std::string_view(pool_.data() + lastShared_[field], text.size()) == text) {
    return lastShared_[field];
  }
  std::uint32_t place;
  if (const auto it = sharedTexts_.find(text); it != sharedTexts_.end()) {
    place = it->second;
  } else {
    place = append(text);
    if (sharedTexts_.size() < kMostSharedTexts) sharedTexts_.emplace(std::string(text), place);
  }
  lastShared_[field] = place;
  lastSharedSize_[field] = text.size();
  return place;
}

void QsoList::reserve(std::size_t qsos) {
  if (qsos <= entries_.size()) return;
  const std::size_t textPerQso = entries_.empty() ? 32 : pool_.size() / entries_.size() + 1;
  entries_.reserve(qsos);
  pool_.reserve(qsos * textPerQso);
}

void QsoList::add(const Qso& q) {
  Entry e;
  e.dayCount = q.time.dayCount;
  e.status = q.time.status;
  e.offset = q.offset;
  e.record = checkedPlace(q.record);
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
  entries_.push_back(e);
}

QsoCall QsoList::call(std::size_t i, COleDateTime& time) const {
  const Entry& e = entries_[i];
  time = {e.dayCount, e.status};
  QsoCall c;
  c.call = cText(e, kCall);
  c.time = &time;
  c.frequencyHz = e.frequencyHz;
  c.mode = cText(e, kMode);
  c.sentReport = cText(e, kSentReport);
  c.rcvdReport = cText(e, kRcvdReport);
  c.sentExchange = cText(e, kSentExchange);
  c.rcvdExchange = cText(e, kRcvdExchange);
  c.country = cText(e, kCountry);
  c.continent = cText(e, kContinent);
  c.band = cText(e, kBand);
  return c;
}

Qso QsoList::at(std::size_t i) const {
  const Entry& e = entries_[i];
  Qso q;
  q.record = e.record;
  q.offset = static_cast<std::size_t>(e.offset);
  q.time = {e.dayCount, e.status};
  q.frequencyHz = e.frequencyHz;
  q.call = text(e, kCall);
  q.mode = text(e, kMode);
  q.sentReport = text(e, kSentReport);
  q.rcvdReport = text(e, kRcvdReport);
  q.sentExchange = text(e, kSentExchange);
  q.rcvdExchange = text(e, kRcvdExchange);
  q.country = text(e, kCountry);
  q.continent = text(e, kContinent);
  q.band = text(e, kBand);
  return q;
}

std::vector<std::uint32_t> QsoList::timeOrder() const {
  std::vector<std::uint32_t> order(entries_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  const auto earlier = [this](std::uint32_t a, std::uint32_t b) { return entries_[a].dayCount < entries_[b].dayCount; };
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
  std::size_t capacity = 16;
  while (capacity < positions.size() * 2) capacity *= 2;
  std::vector<Slot> slots(capacity);
  const auto key = [this](std::size_t i) {
    const Entry& e = entries_[i];
    // As far as the plug-in reads them.
    return std::pair<std::string_view, std::string_view>(cText(e, kCall), cText(e, kBand));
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
      if (slots[s].hash == hash32 && key(slots[s].place - 1) == std::pair(call, band)) break;
    }
  }
  return distinct;
}

}  // namespace norvel::host
