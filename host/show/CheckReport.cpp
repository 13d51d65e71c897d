#include "host/show/CheckReport.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "host/log/UtcTime.h"
#include "text/Quantity.h"

namespace norvel::host {
namespace {

constexpr Weight kWeights[] = {Weight::problem, Weight::hint, Weight::information};

bool picked(const FindingKind& kind, const CheckPick& pick) {
  if (!pick.kinds.empty()) return std::find(pick.kinds.begin(), pick.kinds.end(), kind.name) != pick.kinds.end();
  return kind.weight != Weight::information || pick.information;
}

std::string plural(Weight weight) {
  return weight == Weight::information ? "information" : std::string(weightName(weight)) + "s";
}

// A group lists so many findings unless the check asks for its kind or for all.
constexpr std::size_t kListedPerGroup = 10;

// When the finding is about a QSO of the log, its time: the list holds them in file order.
std::optional<std::string> qsoTime(const Finding& f, const QsoList* log) {
  if (!log || f.record == 0 || !f.file.empty()) return std::nullopt;
  std::size_t low = 0, high = log->size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (log->record(middle) < f.record) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == log->size() || log->record(low) != f.record) return std::nullopt;
  return utcTimeMinute(utcSecondsFromDayCount(log->time(low).dayCount));
}

// "record 3 (byte 120, 12:07): text": the time beside the record and the byte.
std::string checkLine(const Finding& f, const QsoList* log) {
  std::string line = findingLine(f);
  const std::size_t whereEnds = line.find(')');
  if (const auto time = qsoTime(f, log); time && whereEnds != std::string::npos) line.insert(whereEnds, ", " + *time);
  return line;
}

}  // namespace

CheckCounts countChecks(const PlayedList& checks) {
  CheckCounts n;
  n.qsos = checks.size();
  for (const Qso& c : checks) {
    n.duplicates += c.callStatus == kDuplicate ? 1 : 0;
    n.newMultipliers += c.callStatus == kNewMultiplier ? 1 : 0;
    n.rejectedExchanges += c.exchangeValid ? 0 : 1;
    n.withoutCountry += c.country.empty() && c.callStatus != kDuplicate ? 1 : 0;
  }
  return n;
}

std::vector<FindingGroup> groupedFindings(const Findings& findings) {
  std::vector<FindingGroup> groups;
  for (const FindingKind& k : findingKinds()) groups.push_back({k, {}});
  std::unordered_map<std::string_view, std::size_t> place;
  for (std::size_t i = 0; i < groups.size(); ++i) place.emplace(groups[i].kind.name, i);
  for (const Finding& f : findings) {
    auto at = place.find(f.kind);
    if (at == place.end()) {
      at = place.emplace(f.kind, groups.size()).first;
      groups.push_back({findingKind(f.kind), {}});
    }
    groups[at->second].findings.push_back(&f);
    groups[at->second].count += 1 + f.more;
  }
  std::erase_if(groups, [](const FindingGroup& g) { return g.findings.empty(); });
  return groups;
}

std::string checkReport(const Findings& findings, const PlayedList& scored, const CheckPick& pick, const QsoList* log) {
  const std::vector<FindingGroup> groups = groupedFindings(findings);
  const bool whole = pick.information || !pick.kinds.empty();
  std::string out;
  for (const FindingGroup& g : groups) {
    if (!picked(g.kind, pick)) continue;
    out += counted(g.count, g.kind) + " (" + std::string(weightName(g.kind.weight)) + "):\n";
    const std::size_t shown = whole ? g.findings.size() : std::min(g.findings.size(), kListedPerGroup);
    for (std::size_t i = 0; i < shown; ++i) out += "  " + checkLine(*g.findings[i], log) + "\n";
    if (shown < g.findings.size()) {
      out += "  and " + std::to_string(g.count - shown) + " more: --check=" + std::string(g.kind.name) + " lists them\n";
    }
  }
  if (!out.empty()) out += "\n";

  const std::size_t notScored = countKind(findings, "not-scored");
  const std::size_t qsos = scored.size() + notScored;
  out += quantity(static_cast<long long>(qsos), "QSO") + ", " + std::to_string(scored.size()) + " scored\n";
  for (const Weight weight : kWeights) {
    std::string counts;
    bool unlisted = false;
    for (const FindingGroup& g : groups) {
      if (g.kind.weight != weight) continue;
      counts += (counts.empty() ? "" : ", ") + counted(g.count, g.kind);
      unlisted = unlisted || !picked(g.kind, pick);
    }
    if (counts.empty() && weight == Weight::information) continue;
    out += plural(weight) + ": " + (counts.empty() ? "none" : counts);
    if (unlisted) out += weight == Weight::information && pick.kinds.empty() ? " (--check=all lists them)" : " (not all listed)";
    out += "\n";
  }
  if (countKind(findings, "no-country") > 0) {
    out += "QSOs without a country count together as one multiplier on each band, as the plug-in scores them\n";
  }
  return out;
}

std::string skippedNote(const Findings& findings) {
  // The log's records, not the report's lines.
  std::size_t skipped = 0;
  for (const Finding& f : findings) {
    if (f.file.empty() && (f.kind == "skipped" || f.kind == "unfinished" || f.kind == "bad-line")) skipped += 1 + f.more;
  }
  if (skipped == 0) return {};
  return "norvel-host: " + quantity(static_cast<long long>(skipped), "record") + " skipped, see --check\n";
}

}  // namespace norvel::host
