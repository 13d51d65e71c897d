// A damaged log can hold a flaw every few bytes. The first findings of each kind are listed,
// the rest only counted on the last one listed, so that the list stays small whatever the log.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "host/log/Findings.h"

namespace norvel::host {

class FindingCap {
 public:
  static constexpr std::size_t kListedPerKind = 1000;

  explicit FindingCap(Findings& list) : list_(list) {}
  void add(Finding finding);
  // Whether no more findings of this kind will be listed; then one is counted by countOne,
  // without its text being made.
  bool full(std::string_view kind) const;
  void countOne(std::string_view kind);

 private:
  struct Kind {
    std::string_view kind;
    std::size_t listed = 0;
    std::size_t last = 0;  // where its last listed finding is in the list
  };
  std::vector<Kind>::iterator find(std::string_view kind);
  Findings& list_;
  std::vector<Kind> kinds_;  // a handful: looked through in turn
};

}  // namespace norvel::host
