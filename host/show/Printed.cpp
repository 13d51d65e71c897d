#include "host/show/Printed.h"

#include <stdexcept>

#include "host/show/CheckReport.h"
#include "host/show/SummaryJson.h"

namespace norvel::host {
namespace {

// The summary with the platform's line ends (on Windows the stream makes CR LF of them).
std::string withLineFeeds(const std::string& summary) {
  std::string out;
  out.reserve(summary.size() + 1);
  for (std::size_t i = 0; i < summary.size(); ++i) {
    if (summary[i] == '\r' && i + 1 < summary.size() && summary[i + 1] == '\n') continue;
    out += summary[i];
  }
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

}  // namespace

std::string printedRun(const Options& o, const RunResult& run, const Findings& findings) {
  if (o.json) {
    const auto numbers = readSummary(run.summary);
    if (!numbers) throw std::runtime_error("the plug-in's summary is not laid out as expected:\n" + run.summary);
    return summaryJson(*numbers, countChecks(run.played), findings);
  }
  std::string out = o.check ? checkReport(findings, run.played, {o.checkInformation, o.checkKinds}) + "\n" : std::string();
  return out + (o.raw ? run.summary : withLineFeeds(run.summary));
}

}  // namespace norvel::host
