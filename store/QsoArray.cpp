#include "store/QsoArray.h"

#include <algorithm>
#include <functional>

namespace norvel {

CQsoArray::CQsoArray() = default;
CQsoArray::~CQsoArray() = default;

std::size_t CQsoArray::KeyHash::operator()(const CallBand& k) const {
  const std::hash<std::string_view> h;
  return h(k.call) * 31 + h(k.band);
}

std::string CQsoArray::bandCountryKey(std::string_view band, std::string_view country) {
  // Host texts are C strings, so a NUL cannot occur inside either part.
  std::string key;
  key.reserve(band.size() + 1 + country.size());
  key.append(band).push_back('\0');
  key.append(country);
  return key;
}

bool CQsoArray::add(CQsoRecord record) {
  if (find(record.call, record.band)) return false;
  order_.push_back(std::make_unique<CQsoRecord>(std::move(record)));
  const CQsoRecord* stored = order_.back().get();
  byCallBand_.insert(stored);
  ++countryCounts_[bandCountryKey(stored->band, stored->country)];
  return true;
}

bool CQsoArray::remove(std::string_view call, std::string_view band) {
  const auto hit = byCallBand_.find(CallBand{call, band});
  if (hit == byCallBand_.end()) return false;
  const CQsoRecord* record = *hit;
  byCallBand_.erase(hit);

  const auto count = countryCounts_.find(bandCountryKey(record->band, record->country));
  if (--count->second == 0) countryCounts_.erase(count);

  const auto at = std::find_if(order_.begin(), order_.end(),
                               [record](const auto& p) { return p.get() == record; });
  order_.erase(at);
  return true;
}

const CQsoRecord* CQsoArray::find(std::string_view call, std::string_view band) const {
  const auto hit = byCallBand_.find(CallBand{call, band});
  return hit == byCallBand_.end() ? nullptr : *hit;
}

bool CQsoArray::hasCountryOnBand(std::string_view band, std::string_view country) const {
  return countryCounts_.contains(bandCountryKey(band, country));
}

void CQsoArray::clear() {
  byCallBand_.clear();
  countryCounts_.clear();
  order_.clear();
}

}  // namespace norvel
