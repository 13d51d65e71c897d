/*
 * Merges the texts each worker gathered into one numbering. A text's hash picks its shard, shards
 * are sorted on separate threads, and their id ranges are laid end to end before the lookup maps
 * are built.
 */
#include "host/cross/TextIds.h"

#include <algorithm>

namespace norvel::cross {

std::size_t TextIds::shardOf(std::string_view text) {
  // FNV-1a: the same shard on every build, so the ids are too.
  std::uint64_t hash = 14695981039346656037ull;
  // The cast keeps the hash the same whether char is signed or not.
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return static_cast<std::size_t>(hash % kShards);
}

void TextIds::number(std::vector<std::vector<Found>>& found, unsigned threads) {
  std::vector<std::vector<std::string>> shards(kShards);
  forEachItem(kShards, threads, [&](unsigned, std::size_t s) {
    auto& texts = shards[s];
    for (auto& worker : found)
      for (auto node = worker[s].begin(); node != worker[s].end();) texts.push_back(std::move(worker[s].extract(node++).value()));
    // Several workers may have met the same text, so duplicates are dropped before numbering.
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  }, 1);
  found.clear();
  texts_.clear();
  std::vector<std::uint32_t> first(kShards);
  for (std::size_t s = 0; s < kShards; ++s) {
    first[s] = static_cast<std::uint32_t>(texts_.size());
    for (auto& text : shards[s]) texts_.push_back(std::move(text));
  }
  ids_.assign(kShards, {});
  // The maps' keys are views into texts_, so it must be complete first: growing it could move the
  // strings.
  forEachItem(kShards, threads, [&](unsigned, std::size_t s) {
    const std::uint32_t end = s + 1 < kShards ? first[s + 1] : static_cast<std::uint32_t>(texts_.size());
    auto& ids = ids_[s];
    ids.reserve(end - first[s]);
    for (std::uint32_t id = first[s]; id < end; ++id) ids.emplace(texts_[id], id);
  }, 1);
}

}  // namespace norvel::cross
