#include "store/BandList.h"

namespace norvel {

bool CBandList::add(std::string_view band) {
  if (lastAdded_ && band == *lastAdded_) return false;
  auto seen = seen_.find(band);
  const bool appended = seen == seen_.end();
  if (appended) {
    seen = seen_.emplace(band).first;
    try {
      texts_.emplace_back(band);
    } catch (...) {
      seen_.erase(seen);
      throw;
    }
  }
  lastAdded_ = &*seen;
  return appended;
}

void CBandList::removeLastAdded() {
  seen_.erase(texts_.back());
  texts_.pop_back();
  lastAdded_ = nullptr;
}

bool CBandList::contains(std::string_view band) const { return seen_.find(band) != seen_.end(); }

void CBandList::clear() {
  texts_.clear();
  seen_.clear();
  lastAdded_ = nullptr;
}

}  // namespace norvel
