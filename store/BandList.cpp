#include "store/BandList.h"

namespace norvel {

void CBandList::add(std::string_view band) {
  if (band == lastAdded_ && !texts_.empty()) return;
  lastAdded_ = band;
  if (contains(band)) return;
  texts_.emplace_back(band);
  seen_.emplace(band);
}

bool CBandList::contains(std::string_view band) const { return seen_.find(band) != seen_.end(); }

void CBandList::clear() {
  texts_.clear();
  seen_.clear();
  lastAdded_.clear();
}

}  // namespace norvel
