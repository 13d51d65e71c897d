/*
 * Writes a finished cross-check as text. crossResultText gives each log a header line and then its
 * QSO lines, and qsoNote supplies the sentence that ends a QSO line when there is one. Logs are
 * formatted on several threads, each into its own string, and the strings are joined in log order.
 * Logs and result are indexed by the same numbers, so both have to come from the same run.
 */
#include "host/cross/CrossText.h"

#include <cstdlib>
#include <numeric>
#include <vector>

#include "host/cross/Parallel.h"

namespace norvel::cross {

namespace {

// A band past the given names still prints: with three names, band 5 reads "band 5".
std::string bandName(BandNames bands, std::uint8_t band) {
  return band < bands.size() ? std::string(bands[band]) : "band " + std::to_string(band);
}

void appendRef(std::string& out, const LogInput& log, std::uint32_t qso) {
  out += std::to_string(log.file);
  out += ':';
  out += std::to_string(log.qsos[qso].line);
}

}  // namespace

std::string qsoNote(std::span<const LogInput> logs, const CrossResult& result, BandNames bands, std::uint32_t log,
                    std::uint32_t qso) {
  const LogInput& own = logs[log];
  const QsoInput& q = own.qsos[qso];
  const QsoVerdict& v = result.logs[log].qsos[qso];
  const std::string worked(own.worked(q));
  // Without a partner only the worked call can be named. A duplicate can also lack a partner; it
  // falls to the empty note.
  if (v.matchedLog == kNoQso) {
    switch (v.verdict) {
      case Verdict::NotInLog: return "not in " + worked + "'s log";
      case Verdict::Unique: return worked + " sent no log and is in no other";
      case Verdict::NotCheckable: return worked + " sent no log";
      default: return {};
    }
  }
  const LogInput& other = logs[v.matchedLog];
  const QsoInput& p = other.qsos[v.matchedQso];
  switch (v.verdict) {
    case Verdict::BustedCall: return "you logged " + worked + " for " + other.call;
    // p is the other log's record, so its worked call is what that operator wrote for this one.
    case Verdict::ReverseBust: return other.call + " logged you as " + std::string(other.worked(p));
    case Verdict::BustedExchange:
      return "you logged " + std::string(own.received(q)) + ", " + other.call + " sent " + std::string(other.sent(p));
    case Verdict::BandMismatch: return other.call + " logged it on " + bandName(bands, p.band);
    case Verdict::TimeMismatch: {
      // Each minute is first corrected by its own log's offset. With p at 610 and offset -2, q at
      // 570 and offset 3, the difference is 608 - 573 = 35, so the note says 35 minutes later.
      const int difference = (p.minute + result.logs[v.matchedLog].clockOffset) - (q.minute + result.logs[log].clockOffset);
      return other.call + " logged it " + std::to_string(std::abs(difference)) + " minutes " +
             (difference > 0 ? "later" : "earlier");
    }
    default: return {};
  }
}

std::string crossResultText(std::span<const LogInput> logs, const CrossResult& result, BandNames bands,
                            unsigned threads) {
  if (!result.error.empty()) return "error " + result.error + "\n";
  std::vector<std::string> parts(logs.size());
  forEachItem(logs.size(), threads, [&](unsigned, std::size_t index) {
    const auto log = static_cast<std::uint32_t>(index);
    const LogResult& r = result.logs[log];
    std::string& out = parts[log];
    out += "log " + logs[log].call + " file " + std::to_string(logs[log].file) + (logs[log].checklog ? " checklog" : "") +
           " clock " + std::to_string(r.clockOffset) + " samples " + std::to_string(r.clockSamples);
    // The cast relies on the verdict values running from 0 without gaps.
    for (std::size_t v = 0; v < kVerdicts; ++v)
      out += " " + std::string(verdictName(static_cast<Verdict>(v))) + " " + std::to_string(r.counts[v]);
    out += " kept " + std::to_string(r.kept) + " removed " + std::to_string(r.removed) + " penalized " +
           std::to_string(r.penalized) + "\n";
    for (std::uint32_t qso = 0; qso < r.qsos.size(); ++qso) {
      const QsoVerdict& v = r.qsos[qso];
      appendRef(out, logs[log], qso);
      out += ' ';
      out += verdictName(v.verdict);
      out += ' ';
      if (v.matchedLog == kNoQso)
        out += '-';
      else
        appendRef(out, logs[v.matchedLog], v.matchedQso);
      out += v.kept ? " kept" : " removed";
      const std::string note = qsoNote(logs, result, bands, log, qso);
      if (!note.empty()) out += " " + note;
      out += '\n';
    }
  }, 1);
  std::string text;
  // The size_t start value sets the type of the sum; a plain 0 would add in int.
  text.reserve(std::accumulate(parts.begin(), parts.end(), std::size_t{0}, [](std::size_t n, const std::string& s) { return n + s.size(); }));
  for (auto& part : parts) text += part;
  return text;
}

}  // namespace norvel::cross
