#include "host/adif/FindingCap.h"

#include <algorithm>

namespace norvel::host {

void FindingCap::add(Finding finding) {
  auto kind = std::find_if(kinds_.begin(), kinds_.end(), [&](const Kind& k) { return k.kind == finding.kind; });
  if (kind == kinds_.end()) kind = kinds_.insert(kinds_.end(), Kind{finding.kind});
  if (kind->listed == kListedPerKind) {
    list_[kind->last].more += 1 + finding.more;
    return;
  }
  ++kind->listed;
  kind->last = list_.size();
  list_.push_back(std::move(finding));
}

}  // namespace norvel::host
