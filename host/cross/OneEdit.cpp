/*
 * Finds near calls without comparing against the whole set: calls are filed under their shortened
 * keys, and near looks up the same kind of keys. Each hit is then checked with oneEditApart,
 * because a shared key is not proof: ABC and BCD both shorten to BC but are not one edit apart.
 */
#include "host/cross/OneEdit.h"

#include <algorithm>
#include <cstddef>

namespace norvel::cross {

namespace {

// The call and the call with each letter dropped in turn, each once.
std::vector<std::string> keysOf(std::string_view call) {
  std::vector<std::string> keys{std::string(call)};
  for (std::size_t i = 0; i < call.size(); ++i) {
    std::string key(call.substr(0, i));
    key.append(call.substr(i + 1));
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace

bool oneEditApart(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  if (a.size() - b.size() > 1) return false;
  std::size_t i = 0;
  while (i < b.size() && a[i] == b[i]) ++i;
  // The longer text has one extra letter at i: for DL1ABC and DL1AC, i is 4 and both rests are
  // "C".
  if (a.size() != b.size()) return a.substr(i + 1) == b.substr(i);
  // Equal texts are zero edits apart, so they do not count.
  if (i == a.size()) return false;
  if (a.substr(i + 1) == b.substr(i + 1)) return true;
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
}

OneEditIndex::OneEditIndex(const std::vector<std::string_view>& calls) : calls_(calls) {
  for (std::uint32_t i = 0; i < calls_.size(); ++i)
    for (auto& key : keysOf(calls_[i])) byKey_[std::move(key)].push_back(i);
}

void OneEditIndex::near(std::string_view call, std::vector<std::uint32_t>& out) const {
  const std::size_t first = out.size();
  for (const auto& key : keysOf(call)) {
    const auto found = byKey_.find(key);
    if (found == byKey_.end()) continue;
    for (std::uint32_t i : found->second)
      if (oneEditApart(call, calls_[i])) out.push_back(i);
  }
  // One call can turn up under several keys. Only the part added here is sorted and made unique;
  // the caller's earlier entries stay as they were.
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(first), out.end()), out.end());
}

}  // namespace norvel::cross
