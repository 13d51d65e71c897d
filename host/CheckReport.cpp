#include "host/CheckReport.h"

namespace norvel::host {
namespace {

std::string qsoHead(const QsoCheck& c) {
  return "record " + std::to_string(c.record) + ": " + c.call + " on " + c.band + ": ";
}

}  // namespace

CheckCounts countChecks(const std::vector<QsoCheck>& checks) {
  CheckCounts n;
  n.qsos = checks.size();
  for (const QsoCheck& c : checks) {
    n.duplicates += c.callStatus == kDuplicate ? 1 : 0;
    n.newMultipliers += c.callStatus == kNewMultiplier ? 1 : 0;
    n.rejectedExchanges += c.exchangeValid ? 0 : 1;
    n.withoutCountry += c.country.empty() ? 1 : 0;
  }
  return n;
}

std::string checkReport(const std::vector<QsoCheck>& checks) {
  std::string out;
  for (const QsoCheck& c : checks) {
    if (c.callStatus == kDuplicate) out += qsoHead(c) + "duplicate\n";
    if (c.callStatus == kNewMultiplier) out += qsoHead(c) + "new multiplier " + c.country + "\n";
    if (!c.exchangeValid) out += qsoHead(c) + "exchange \"" + c.rcvdExchange + "\" rejected\n";
    if (c.country.empty()) out += qsoHead(c) + "no country for this callsign\n";
  }
  const CheckCounts n = countChecks(checks);
  out += std::to_string(n.qsos) + " QSOs: " + std::to_string(n.duplicates) + " duplicates, " +
         std::to_string(n.newMultipliers) + " new multipliers, " + std::to_string(n.rejectedExchanges) +
         " rejected exchanges, " + std::to_string(n.withoutCountry) + " without a country\n";
  return out;
}

}  // namespace norvel::host
