/*
 * Writes the plain text report for one entrant out of results that are already complete.
 * entrantReport puts down the heading and then calls scores, counts, flagged and miscopied in the
 * order the reader sees them, each appending to the same string. The last two follow a QSO's
 * matchedLog and matchedQso into the other entrant's log, so they need the whole contest and not
 * just this entrant. verdictWords and shareText give the wording and the percentages.
 */
#include "host/show/EntrantReport.h"

#include <cstdlib>

#include "host/cross/CrossText.h"
#include "text/Printf.h"

namespace norvel::host {
namespace {

using cross::kNoQso;
using cross::Verdict;

// The order the report counts them in: what keeps its credit, then what loses it.
constexpr Verdict kCountOrder[] = {Verdict::Confirmed,      Verdict::ReverseBust,  Verdict::NotCheckable,
                                   Verdict::Unique,         Verdict::Duplicate,    Verdict::BustedCall,
                                   Verdict::BustedExchange, Verdict::BandMismatch, Verdict::TimeMismatch,
                                   Verdict::NotInLog};

std::string scoreText(std::optional<long long> score) { return score ? std::to_string(*score) : "-"; }

// The claimed score says "none" when missing, while a score that could not be worked out shows
// "-".
void scores(const CheckedContest& c, const Entrant& e, const cross::LogResult& r, std::string& out) {
  const auto whole = e.score.whole ? std::optional<long long>(e.score.whole->score) : std::nullopt;
  out += "\nScore\n";
  appendf(out, "  %-40s %10s\n", "claimed (CLAIMED-SCORE)", e.claimedScore ? scoreText(e.claimedScore).c_str() : "none");
  appendf(out, "  %-40s %10s\n", "the whole log, as the plug-in scores it", scoreText(whole).c_str());
  // No line end yet: the removed share may follow on the same line. With 2000 for the whole log
  // and 1900 checked it reads "5.0% removed".
  appendf(out, "  %-40s %10s", "checked", scoreText(e.checkedScore).c_str());
  if (whole && e.checkedScore && *whole > 0) out += "   " + shareText(static_cast<double>(*whole - *e.checkedScore), static_cast<double>(*whole)) + " removed";
  out += "\n";
  if (!e.score.error.empty()) out += "  not scored: " + e.score.error + "\n";
  // Only explains the number above: the checked score already has the penalty taken off, so it
  // must not be subtracted again.
  if (e.penaltyPoints > 0)
    appendf(out, "  the checked score less %lld points: %u QSOs busted or not in the other log, %u times their mean points\n",
            e.penaltyPoints, static_cast<unsigned>(r.penalized), c.options.credit.penalty);
  if (e.checklog) out += "  a CHECKLOG: it confirms others' QSOs and is not ranked\n";
}

// Every share in this table is of all QSOs read, those of kept and removed included, so the
// verdict rows and the kept and removed rows are two ways to divide the same total.
void counts(const Entrant& e, const cross::LogResult& r, std::string& out) {
  const double raw = static_cast<double>(r.qsos.size());
  out += "\nQSOs                                         count    share\n";
  const auto row = [&](std::string_view what, double n) {
    appendf(out, "  %-40s %7.0f %8s\n", std::string(what).c_str(), n, shareText(n, raw).c_str());
  };
  row("QSO lines read", raw);
  for (const Verdict v : kCountOrder) row(verdictWords(v), r.counts[static_cast<std::size_t>(v)]);
  row("kept", r.kept);
  row("removed", r.removed);
  if (e.score.notCounted > 0) row("kept, but not counted by the contest", e.score.notCounted);
  // The sign gives the direction and is dropped from the number: -3 prints as 3 minutes ahead, 3
  // as 3 minutes behind.
  if (r.clockOffset != 0) {
    appendf(out, "\nYour clock ran %d minutes %s of the other logs' (from %u QSOs); the check took that off your times.\n",
            std::abs(r.clockOffset), r.clockOffset < 0 ? "ahead" : "behind", static_cast<unsigned>(r.clockSamples));
  }
  if (!e.unread.empty()) {
    // The total takes in the lines that were counted but not listed: 20 listed and 5 more give 25,
    // and the list ends with "and 5 more".
    out += "\nLines not read as QSOs: " + std::to_string(e.unread.size() + e.moreUnread) + "\n";
    for (const UnreadLine& u : e.unread) out += "  line " + std::to_string(u.line) + ": " + u.why + "\n";
    if (e.moreUnread > 0) out += "  and " + std::to_string(e.moreUnread) + " more\n";
  }
}

// The number must go with the entrant whose log it comes from, as one side may have sent Cabrillo
// lines and the other ADIF records.
std::string place(const Entrant& e, std::uint32_t line) { return (e.cabrillo ? "line " : "record ") + std::to_string(line); }

// The same q indexes the log's QSOs, their verdicts and the lines as written, so the three must
// keep one order. Everything but a confirmed QSO is listed, also one that was kept.
void flagged(const CheckedContest& c, std::uint32_t log, std::string& out) {
  const cross::LogResult& r = c.result.logs[log];
  const Entrant& e = c.entrants[log];
  bool any = false;
  for (std::uint32_t q = 0; q < r.qsos.size(); ++q) {
    const cross::QsoVerdict& v = r.qsos[q];
    if (v.verdict == Verdict::Confirmed) continue;
    // The heading waits for the first entry, so a log with nothing to flag gets no empty section.
    if (!any) out += "\nQSOs that lost their credit or were flagged\n";
    any = true;
    const std::string note = cross::qsoNote(c.logs, c.result, c.bandNames, log, q);
    appendf(out, "  %s  %s, %s%s%s\n", place(e, c.logs[log].qsos[q].line).c_str(), std::string(verdictWords(v.verdict)).c_str(),
            v.kept ? "kept" : "removed", note.empty() ? "" : ": ", note.c_str());
    // The line is a view into a longer text with no null at its end, so its length has to be
    // passed.
    appendf(out, "    yours   %.*s\n", static_cast<int>(e.lines[q].size()), e.lines[q].data());
    if (v.matchedLog != kNoQso) {
      const Entrant& other = c.entrants[v.matchedLog];
      const std::string_view theirs = other.lines[v.matchedQso];
      appendf(out, "    %-7s %.*s\n", other.call.c_str(), static_cast<int>(theirs.size()), theirs.data());
    }
  }
}

// The others' QSOs with this entrant that got its call or exchange wrong.
void miscopied(const CheckedContest& c, std::uint32_t log, std::string& out) {
  // Starts from this entrant's own QSOs and looks at the verdict on the matched QSO in the other
  // log. A station's mistake is therefore found only where the own QSO has a match.
  const cross::LogInput& own = c.logs[log];
  bool any = false;
  for (std::uint32_t q = 0; q < own.qsos.size(); ++q) {
    const cross::QsoVerdict& v = c.result.logs[log].qsos[q];
    if (v.matchedLog == kNoQso) continue;
    const cross::LogInput& other = c.logs[v.matchedLog];
    const cross::QsoInput& p = other.qsos[v.matchedQso];
    const Verdict theirs = c.result.logs[v.matchedLog].qsos[v.matchedQso].verdict;
    std::string what;
    if (theirs == Verdict::BustedCall) what = "logged you as " + std::string(other.worked(p));
    if (theirs == Verdict::BustedExchange)
      what = "logged your exchange as " + std::string(other.received(p)) + ", you sent " + std::string(own.sent(own.qsos[q]));
    // Any other verdict on their side leaves the text empty and is passed over.
    if (what.empty()) continue;
    if (!any) out += "\nStations that did not copy your call or exchange\n";
    any = true;
    appendf(out, "  %-10s %s (their %s, your %s)\n", other.call.c_str(), what.c_str(),
            place(c.entrants[v.matchedLog], p.line).c_str(), place(c.entrants[log], own.qsos[q].line).c_str());
  }
}

}  // namespace

std::string_view verdictWords(Verdict verdict) {
  // Indexed by the verdict's value, so the words must follow the order of the enum. Too few words
  // would still compile and leave empty ones at the end.
  static constexpr std::string_view kWords[cross::kVerdicts] = {
      "confirmed",  "busted call", "reverse bust", "busted exchange", "wrong band",
      "out of time", "not in log", "unique",       "not checkable",   "duplicate"};
  return kWords[static_cast<std::size_t>(verdict)];
}

// A whole of zero or less gives "-" and avoids the division. The part is not limited: a checked
// score above the whole log's gives a negative share.
std::string shareText(double part, double whole) {
  if (whole <= 0) return "-";
  std::string text;
  appendf(text, "%.1f%%", 100.0 * part / whole);
  return text;
}

// log must be a valid index into both the entrants and the result's logs; it is not checked here.
std::string entrantReport(const CheckedContest& c, std::uint32_t log) {
  const Entrant& e = c.entrants[log];
  const cross::LogResult& r = c.result.logs[log];
  std::string out = "The cross-check of " + e.call + "'s log, scored as " + c.contest + "\n";
  appendf(out, "  %-10s %s\n", "file", e.file.c_str());
  if (!e.contest.empty()) appendf(out, "  %-10s %s\n", "contest", e.contest.c_str());
  appendf(out, "  %-10s %s\n", "category", e.category.empty() ? "(none given)" : e.category.c_str());
  appendf(out, "  %-10s %s\n", "period", periodText(c.period).c_str());
  scores(c, e, r, out);
  counts(e, r, out);
  flagged(c, log, out);
  miscopied(c, log, out);
  return out;
}

}  // namespace norvel::host
