/*
 * Turns the matches into a verdict and credit for each QSO. verdicts walks every log run by run,
 * judges each QSO from its tier or, without a partner, from who else names the call, then lets one
 * QSO per run stand and marks the rest as duplicates. Logs are handled in parallel, each writing
 * only its own LogResult.
 */
#include "host/cross/Verdicts.h"

#include "host/cross/Parallel.h"

namespace norvel::cross {

namespace {

Verdict matchedVerdict(const IndexedContest& c, const Matches& m, std::uint32_t q) {
  const std::uint32_t other = m.partner[q];
  // What this side received is compared with what the other side sent, as ids from one numbering.
  const bool exchangeRight = c.received[q] == c.sent[other];
  switch (m.tier[q]) {
    case Tier::Exact: return exchangeRight ? Verdict::Confirmed : Verdict::BustedExchange;
    case Tier::Bust: return Verdict::BustedCall;
    // The partner copied the call correctly, so unlike the busted side it is still judged on its
    // exchange.
    case Tier::BustPartner: return exchangeRight ? Verdict::ReverseBust : Verdict::BustedExchange;
    case Tier::Band: return Verdict::BandMismatch;
    case Tier::Time: return Verdict::TimeMismatch;
    case Tier::Free: break;
  }
  return Verdict::NotInLog;
}

Verdict unmatchedVerdict(const IndexedContest& c, std::uint32_t q) {
  const std::uint32_t call = c.workedCall[q];
  if (c.logOfCall[call] != kNoQso) return Verdict::NotInLog;
  // The count includes this QSO's own log, so 1 means that no other log names the call.
  return c.logsNaming[call] > 1 ? Verdict::NotCheckable : Verdict::Unique;
}

bool confirms(Verdict v) { return v == Verdict::Confirmed || v == Verdict::ReverseBust; }

}  // namespace

bool keepsCredit(Verdict verdict, const CreditPolicy& policy) {
  switch (verdict) {
    case Verdict::Confirmed:
    case Verdict::ReverseBust:
    case Verdict::NotCheckable: return true;
    case Verdict::Unique: return !policy.removeUniques;
    default: return false;
  }
}

// Both verdicts also fail keepsCredit, so a penalized QSO is counted as removed too.
bool penalized(Verdict verdict) { return verdict == Verdict::BustedCall || verdict == Verdict::NotInLog; }

std::vector<LogResult> verdicts(const IndexedContest& c, const Matches& m, const ClockOffsets& clock,
                                const CrossOptions& options) {
  std::vector<LogResult> logs(c.logCount());
  forEachItem(logs.size(), options.threads, [&](unsigned, std::size_t index) {
    const auto log = static_cast<std::uint32_t>(index);
    LogResult& result = logs[log];
    result.clockOffset = clock.minutes[log];
    result.clockSamples = clock.samples[log];
    result.qsos.resize(c.start[log + 1] - c.start[log]);
    std::uint32_t q = c.start[log];
    while (q < c.start[log + 1]) {
      // One run: the same call on the same band, in time order.
      std::uint32_t end = q + 1;
      while (end < c.start[log + 1] && c.workedCall[end] == c.workedCall[q] && c.band[end] == c.band[q]) ++end;
      std::uint32_t keeper = kNoQso;
      for (std::uint32_t k = q; k < end; ++k) {
        // Results go back to the log's input order, although the walk follows the sorted order.
        QsoVerdict& v = result.qsos[c.inputIndex[k]];
        v.verdict = m.partner[k] == kNoQso ? unmatchedVerdict(c, k) : matchedVerdict(c, m, k);
        if (m.partner[k] != kNoQso) {
          v.matchedLog = c.logOf(m.partner[k]);
          v.matchedQso = c.inputIndex[m.partner[k]];
        }
        // The earliest confirming QSO is kept: for not in log, confirmed, confirmed, the second
        // stays and the others become duplicates, so the first escapes its penalty.
        if (keeper == kNoQso && confirms(v.verdict)) keeper = k;
      }
      // When none confirms, the earliest QSO stays with its own verdict.
      if (keeper == kNoQso) keeper = q;
      // A second pass is needed because the keeper is known only once the whole run is judged;
      // counts and credit use the final verdict.
      for (std::uint32_t k = q; k < end; ++k) {
        QsoVerdict& v = result.qsos[c.inputIndex[k]];
        if (k != keeper) v.verdict = Verdict::Duplicate;
        v.kept = keepsCredit(v.verdict, options.credit);
        ++result.counts[static_cast<std::size_t>(v.verdict)];
        ++(v.kept ? result.kept : result.removed);
        if (penalized(v.verdict)) ++result.penalized;
      }
      q = end;
    }
  }, 1);
  return logs;
}

}  // namespace norvel::cross
