// Calls for a simulated contest: every station's call at least two edits from every other,
// so that a call miscopied by one letter points at one station and no other.
#pragma once

#include <string>
#include <unordered_set>

#include "tools/contest-sim/SimRandom.h"

namespace norvel::sim {

class SimCalls {
 public:
  // A new call, two edits or more from every call made so far.
  std::string make(Random& random);
  // call miscopied by one edit into a text that is no call made and one edit from none but
  // call; empty when a few tries find none.
  std::string miscopied(const std::string& call, Random& random) const;

 private:
  // How many calls made are one edit from text (text itself not counted).
  int madeOneEditFrom(const std::string& text, int enough) const;
  std::unordered_set<std::string> made_;
};

}  // namespace norvel::sim
