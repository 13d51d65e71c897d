// Calls one edit apart (Damerau-Levenshtein distance 1: a letter changed, added, dropped, or
// two neighbours swapped), as an operator miscopies a call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace norvel::cross {

bool oneEditApart(std::string_view a, std::string_view b);

// A fixed set of calls (the logs' own calls), asked which of them are one edit from a call.
class OneEditIndex {
 public:
  explicit OneEditIndex(const std::vector<std::string_view>& calls);
  // The indices of the calls one edit from call, ascending, appended to out.
  void near(std::string_view call, std::vector<std::uint32_t>& out) const;

 private:
  const std::vector<std::string_view> calls_;
  // A call and each of it with one letter dropped: two calls one edit apart share one of these.
  std::unordered_map<std::string, std::vector<std::uint32_t>> byKey_;
};

}  // namespace norvel::cross
