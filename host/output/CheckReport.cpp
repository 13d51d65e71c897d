#include "host/output/CheckReport.h"

#include <algorithm>

namespace norvel::host {

CheckCounts countChecks(std::span<const Qso> checks) {
  CheckCounts n;
  n.qsos = checks.size();
  for (const Qso& c : checks) {
    n.duplicates += c.callStatus == kDuplicate ? 1 : 0;
    n.newMultipliers += c.callStatus == kNewMultiplier ? 1 : 0;
    n.rejectedExchanges += c.exchangeValid ? 0 : 1;
    n.withoutCountry += c.country.empty() ? 1 : 0;
  }
  return n;
}

Findings inFileOrder(Findings findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) { return a.byte < b.byte; });
  return findings;
}

std::string checkReport(const Findings& findings, std::span<const Qso> checks) {
  std::string out;
  for (const Finding& f : findings) out += findingLine(f) + "\n";
  const CheckCounts n = countChecks(checks);
  out += std::to_string(n.qsos) + " QSOs: " + std::to_string(n.duplicates) + " duplicates, " +
         std::to_string(n.newMultipliers) + " new multipliers, " + std::to_string(n.rejectedExchanges) +
         " rejected exchanges, " + std::to_string(n.withoutCountry) + " without a country";
  if (const std::size_t skipped = countKind(findings, "skipped") + countKind(findings, "unfinished")) {
    out += "; " + std::to_string(skipped) + (skipped == 1 ? " record" : " records") + " skipped";
  }
  out += "\n";
  if (n.withoutCountry > 0) {
    out += "QSOs without a country count together as one multiplier on each band, as the plug-in scores them\n";
  }
  return out;
}

std::string skippedNote(const Findings& findings) {
  const std::size_t skipped = countKind(findings, "skipped") + countKind(findings, "unfinished");
  if (skipped == 0) return {};
  return "norvel-host: " + std::to_string(skipped) + (skipped == 1 ? " record" : " records") + " skipped, see --check\n";
}

}  // namespace norvel::host
