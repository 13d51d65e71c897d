#include "host/log/cabrillo/CabrilloKinds.h"

#include <string>

namespace norvel::host {

std::optional<Finding> claimedScoreMismatch(const CabrilloLog& log, long long score) {
  if (!log.claimedScore || *log.claimedScore == score) return std::nullopt;
  const CabrilloTag* tag = log.find("CLAIMED-SCORE");
  return Finding{0, tag ? tag->byte : 0, "claimed-score",
                 "line " + std::to_string(tag ? tag->line : 0) + ": CLAIMED-SCORE " +
                     std::to_string(*log.claimedScore) + " is not the score the plug-in gives the log, " +
                     std::to_string(score)};
}

}  // namespace norvel::host
