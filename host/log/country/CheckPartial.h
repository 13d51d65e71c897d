// The check-partial database (MASTER.SCP): calls that have been active in contests. A call
// that is not in it is worth a second look before the log is sent.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace norvel::host {

class CheckPartial {
 public:
  // One call a line; lines starting with '#' are comments.
  static CheckPartial parse(std::string_view text);
  static CheckPartial load(const std::string& path);

  // The call, or its longest part of a portable form (EA8/DL4ABM, DL4ABM/P), is listed.
  bool knows(std::string_view call) const;
  std::size_t size() const { return calls_.size(); }

 private:
  std::unordered_set<std::string> calls_;
};

}  // namespace norvel::host
