#include "host/log/Findings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <mutex>
#include <numeric>
#include <set>
#include <tuple>

namespace norvel::host {
namespace {

using enum Weight;

// The order within a weight is the order an operator fixes things in: what loses QSOs,
// then what loses points, then what gets the log refused.
constexpr std::array kKinds{
    // The reader's and the mapping's: a record that is no QSO.
    FindingKind{"unfinished", problem, "record cut short (skipped)", "records cut short (skipped)"},
    FindingKind{"skipped", problem, "record skipped", "records skipped"},
    FindingKind{"bad-line", problem, "unreadable line (skipped)", "unreadable lines (skipped)"},
    // The contest's: a QSO on another band, in another mode or outside the period.
    FindingKind{"not-scored", problem, "QSO not scored", "QSOs not scored"},
    // The plug-in's answers.
    FindingKind{"exchange", problem, "exchange rejected", "exchanges rejected"},
    FindingKind{"duplicate", problem, "duplicate", "duplicates"},
    FindingKind{"no-country", problem, "QSO without a country", "QSOs without a country"},
    // The report's.
    FindingKind{"frequency", problem, "frequency the report cannot hold", "frequencies the report cannot hold"},
    FindingKind{"report-refused", problem, "report a robot would refuse", "reports a robot would refuse"},
    // A log robot's, and the claim against the plug-in's score.
    FindingKind{"contest-name", problem, "log of another contest", "logs of another contest"},
    FindingKind{"own-call", problem, "CALLSIGN not the QSO lines' own call", "CALLSIGNs not the QSO lines' own call"},
    FindingKind{"missing-tag", problem, "header tag missing or empty", "header tags missing or empty"},
    FindingKind{"claimed-score", problem, "claimed score not the plug-in's", "claimed scores not the plug-in's"},
    FindingKind{"short-qso", problem, "QSO line short of fields", "QSO lines short of fields"},

    FindingKind{"scp", hint, "call worked once and not in MASTER.SCP", "calls worked once and not in MASTER.SCP"},
    // With --all: played although the contest does not count it.
    FindingKind{"band", hint, "QSO off the contest's bands", "QSOs off the contest's bands"},
    FindingKind{"mode", hint, "QSO not in PSK", "QSOs not in PSK"},
    FindingKind{"no-submode", hint, "PSK QSO without a submode", "PSK QSOs without a submode"},
    FindingKind{"period", hint, "QSO outside the contest period", "QSOs outside the contest period"},
    FindingKind{"band-edge", hint, "QSO reported at its band's edge", "QSOs reported at their band's edge"},
    FindingKind{"time-order", hint, "QSO line out of time order", "QSO lines out of time order"},
    FindingKind{"vhf-in-khz", hint, "VHF frequency in kHz", "VHF frequencies in kHz"},
    FindingKind{"mode-code", hint, "unknown mode code", "unknown mode codes"},
    FindingKind{"x-qso", hint, "X-QSO line (not scored)", "X-QSO lines (not scored)"},
    FindingKind{"long-header", hint, "header line too long", "header lines too long"},
    FindingKind{"log-version", hint, "unknown Cabrillo version", "unknown Cabrillo versions"},
    FindingKind{"after-end", hint, "text after END-OF-LOG", "texts after END-OF-LOG"},
    FindingKind{"stray-tag", hint, "stray tag ignored", "stray tags ignored"},
    FindingKind{"bad-tag", hint, "bad tag ignored", "bad tags ignored"},
    FindingKind{"second-header", hint, "second header", "second headers"},

    FindingKind{"new-multiplier", information, "new multiplier", "new multipliers"},
    FindingKind{"band-from-freq", information, "band taken from FREQ", "bands taken from FREQ"},
    FindingKind{"serial", information, "serial given its leading zeros", "serials given their leading zeros"},
};

}  // namespace

Weight Finding::weight() const { return findingKind(kind).weight; }

std::string_view Finding::kindName(std::string_view kind) {
  for (const FindingKind& k : kKinds) {
    if (k.name == kind) return k.name;
  }
  static std::mutex guard;
  static std::set<std::string, std::less<>> kept;
  const std::lock_guard<std::mutex> lock(guard);
  auto known = kept.find(kind);
  if (known == kept.end()) known = kept.emplace(kind).first;
  return *known;
}

std::span<const FindingKind> findingKinds() { return kKinds; }

FindingKind findingKind(std::string_view kind) {
  const auto* known = std::find_if(kKinds.begin(), kKinds.end(), [&](const FindingKind& k) { return k.name == kind; });
  return known != kKinds.end() ? *known : FindingKind{kind, hint, kind, kind};
}

std::string_view weightName(Weight weight) {
  switch (weight) {
    case problem: return "problem";
    case hint: return "hint";
    case information: return "information";
  }
  return "hint";
}

std::string counted(std::size_t n, const FindingKind& kind) {
  return std::to_string(n) + " " + std::string(n == 1 ? kind.one : kind.many);
}

std::string findingLine(const Finding& f) {
  const std::string byte = std::to_string(f.byte);
  const std::string where = f.record == 0 ? "byte " + byte
                                          : (f.byLine ? "line " : "record ") + std::to_string(f.record) + " (byte " + byte + ")";
  const std::string more = f.more == 0 ? "" : " (and " + std::to_string(f.more) + " more like it, not listed)";
  return (f.file.empty() ? "" : f.file + " ") + where + ": " + f.text + more;
}

std::size_t countKind(const Findings& findings, std::string_view kind) {
  std::size_t n = 0;
  for (const Finding& f : findings) n += f.kind == kind ? 1 + f.more : 0;
  return n;
}

// Sorted by places rather than moved about whole: a log's findings can be millions, and a
// sort of the findings themselves would want room for half of them again.
Findings inFileOrder(Findings findings) {
  const auto before = [&](std::size_t a, std::size_t b) {
    return std::tie(findings[a].file, findings[a].byte) < std::tie(findings[b].file, findings[b].byte);
  };
  const std::size_t n = findings.size();
  if (n > std::numeric_limits<std::uint32_t>::max()) {
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
      return std::tie(a.file, a.byte) < std::tie(b.file, b.byte);
    });
    return findings;
  }
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  if (std::is_sorted(order.begin(), order.end(), before)) return findings;
  std::stable_sort(order.begin(), order.end(), before);
  // Each cycle of the permutation in turn: the finding at place gets the one order names there.
  for (std::size_t start = 0; start < n; ++start) {
    if (order[start] == start) continue;
    Finding kept = std::move(findings[start]);
    for (std::size_t at = start;;) {
      const std::size_t from = order[at];
      order[at] = static_cast<std::uint32_t>(at);
      if (from == start) {
        findings[at] = std::move(kept);
        break;
      }
      findings[at] = std::move(findings[from]);
      at = from;
    }
  }
  return findings;
}

}  // namespace norvel::host
