#include "host/cabrillo/CabrilloKinds.h"

#include <string>

namespace norvel::host {
namespace {

struct Kind {
  std::string_view name;
  CabrilloWeight weight;
};

constexpr Kind kKinds[] = {
    {"bad-line", CabrilloWeight::problem},      // a line that cannot be read: its QSO is lost
    {"short-qso", CabrilloWeight::problem},     // a robot misreads the gap
    {"missing-tag", CabrilloWeight::problem},   // a robot refuses the log
    {"claimed-score", CabrilloWeight::problem},
    {"x-qso", CabrilloWeight::hint},            // left out on purpose, but not scored
    {"time-order", CabrilloWeight::hint},
    {"vhf-in-khz", CabrilloWeight::hint},
    {"mode-code", CabrilloWeight::hint},
    {"long-header", CabrilloWeight::hint},      // a robot cuts it
    {"log-version", CabrilloWeight::hint},
    {"after-end", CabrilloWeight::hint},
};

}  // namespace

std::optional<CabrilloWeight> cabrilloWeight(std::string_view kind) {
  for (const Kind& k : kKinds) {
    if (k.name == kind) return k.weight;
  }
  return std::nullopt;
}

std::optional<Finding> claimedScoreMismatch(const CabrilloLog& log, long long score) {
  if (!log.claimedScore || *log.claimedScore == score) return std::nullopt;
  const CabrilloTag* tag = log.find("CLAIMED-SCORE");
  return Finding{0, tag ? tag->byte : 0, "claimed-score",
                 "line " + std::to_string(tag ? tag->line : 0) + ": CLAIMED-SCORE " +
                     std::to_string(*log.claimedScore) + " is not the score the plug-in gives the log, " +
                     std::to_string(score)};
}

}  // namespace norvel::host
