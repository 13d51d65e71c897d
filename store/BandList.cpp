#include "store/BandList.h"

namespace norvel {

void CBandList::add(std::string_view band) {
  if (contains(band)) return;
  texts_.emplace_back(band);
  seen_.emplace(band);
}

bool CBandList::contains(std::string_view band) const { return seen_.find(band) != seen_.end(); }

void CBandList::clear() {
  texts_.clear();
  seen_.clear();
}

}  // namespace norvel
