/*
 * Findings go straight onto the caller's list, and each kind's last one is remembered by index,
 * which survives the list's growth but not reordering or removals.
 */
#include "host/log/FindingCap.h"

#include <algorithm>

namespace norvel::host {

std::vector<FindingCap::Kind>::iterator FindingCap::find(std::string_view kind) {
  return std::find_if(kinds_.begin(), kinds_.end(), [&](const Kind& k) { return k.kind == kind; });
}

bool FindingCap::full(std::string_view kind) const {
  return std::any_of(kinds_.begin(), kinds_.end(), [&](const Kind& k) { return k.kind == kind && k.listed == kListedPerKind; });
}

void FindingCap::countOne(std::string_view kind) {
  // Below the cap nothing is counted here, so call it only once full(kind) is true.
  if (const auto k = find(kind); k != kinds_.end() && k->listed == kListedPerKind) ++list_[k->last].more;
}

void FindingCap::add(Finding finding) {
  auto kind = find(finding.kind);
  if (kind == kinds_.end()) kind = kinds_.insert(kinds_.end(), Kind{finding.kind});
  if (kind->listed == kListedPerKind) {
    // The finding may already stand for others: one with more = 4 adds 5.
    list_[kind->last].more += 1 + finding.more;
    return;
  }
  ++kind->listed;
  kind->last = list_.size();
  list_.push_back(std::move(finding));
}

}  // namespace norvel::host
