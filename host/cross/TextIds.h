// Texts numbered once for a whole contest, on threads: every distinct text gets an id that
// depends on the set of texts alone, never on the threads or the order they ran in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/cross/Parallel.h"

namespace norvel::cross {

class TextIds {
 public:
  // texts(item, scratch, emit) calls emit(text) for each text of item, the same texts in the
  // same order each time it is asked; then store(item, k, id) gets the id of its k-th text.
  template <class Texts, class Store>
  void build(std::size_t items, unsigned threads, Texts texts, Store store);

  std::size_t size() const { return texts_.size(); }
  std::string_view text(std::uint32_t id) const { return texts_[id]; }

 private:
  static constexpr std::size_t kShards = 64;
  // Looked up by view: most texts are there already, and are not made a string to be found.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };
  using Found = std::unordered_set<std::string, Hash, std::equal_to<>>;
  static std::size_t shardOf(std::string_view text);
  // Every worker's texts merged: ids in order of shard, then of bytes.
  void number(std::vector<std::vector<Found>>& found, unsigned threads);

  std::vector<std::string> texts_;
  std::vector<std::unordered_map<std::string_view, std::uint32_t>> ids_;
};

template <class Texts, class Store>
void TextIds::build(std::size_t items, unsigned threads, Texts texts, Store store) {
  std::vector<std::vector<Found>> found(workersFor(items, threads), std::vector<Found>(kShards));
  forEachItem(items, threads, [&](unsigned worker, std::size_t item) {
    std::string scratch;
    auto& mine = found[worker];
    texts(item, scratch, [&](std::string_view text) {
      Found& shard = mine[shardOf(text)];
      if (!shard.contains(text)) shard.emplace(text);
    });
  });
  number(found, threads);
  forEachItem(items, threads, [&](unsigned, std::size_t item) {
    std::string scratch;
    std::size_t k = 0;
    texts(item, scratch, [&](std::string_view text) { store(item, k++, ids_[shardOf(text)].find(text)->second); });
  });
}

}  // namespace norvel::cross
