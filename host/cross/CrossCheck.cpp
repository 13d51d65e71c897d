#include "host/cross/ClockOffsets.h"
#include "host/cross/CrossResult.h"
#include "host/cross/IndexedContest.h"
#include "host/cross/Tiers.h"
#include "host/cross/Verdicts.h"

namespace norvel::cross {

std::string_view verdictName(Verdict verdict) {
  static constexpr std::string_view kNames[kVerdicts] = {
      "confirmed",     "busted-call",   "reverse-bust", "busted-exchange", "band-mismatch",
      "time-mismatch", "not-in-log",    "unique",       "not-checkable",   "duplicate"};
  return kNames[static_cast<std::size_t>(verdict)];
}

CrossResult crossCheck(std::span<const LogInput> logs, const CrossOptions& options) {
  CrossResult result;
  IndexedContest contest;
  result.error = contest.build(logs, options);
  if (!result.error.empty()) return result;
  const ClockOffsets clock = clockOffsets(contest, options);
  applyOffsets(contest, clock, options.threads);
  const Matches matches = matchTiers(contest, options);
  result.logs = verdicts(contest, matches, clock, options);
  return result;
}

}  // namespace norvel::cross
