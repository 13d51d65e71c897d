// The distinct band texts of the run, in order of first appearance (reordered only by
// the summary's sort); never pruned.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace norvel {

class CBandList {
 public:
  // Appends the band unless it is listed already (exact, case-sensitive); true when appended.
  // Throws std::bad_alloc when memory runs out, the list then being as it was.
  bool add(std::string_view band);
  // Takes back the band that the last add appended, when what it came with failed.
  void removeLastAdded();
  bool contains(std::string_view band) const;
  void clear();

  std::size_t size() const { return texts_.size(); }
  const std::string& operator[](std::size_t i) const { return texts_[i]; }
  const std::vector<std::string>& texts() const { return texts_; }
  // Reordering keeps the set of texts, so the look-up index stays valid.
  std::vector<std::string>& textsForReordering() { return texts_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<std::string> texts_;
  std::unordered_set<std::string, Hash, std::equal_to<>> seen_;
  // The host sends a log band stint by band stint: most QSOs repeat the last band added.
  // Points into seen_, whose texts never move.
  const std::string* lastAdded_ = nullptr;
};

}  // namespace norvel
