/*
 * Builds the text of a run, or of a log that was refused, as one string for the caller to print. A
 * run goes either the JSON way, which first reads the plug-in's summary back into numbers, or the
 * text way, which keeps the summary as text and appends each figure that is present. Both draw on
 * the same findings and figures.
 */
#include "host/show/Printed.h"

#include <stdexcept>

#include "host/show/JsonOut.h"
#include "host/show/RatesJson.h"
#include "host/show/SummaryJson.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

// The summary with the platform's line ends (on Windows the stream makes CR LF of them).
std::string withLineFeeds(const std::string& summary) {
  std::string out;
  out.reserve(summary.size() + 1);
  for (std::size_t i = 0; i < summary.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays. "a\r\nb" becomes "a\nb\n", and
    // an empty summary stays empty.
    if (summary[i] == '\r' && i + 1 < summary.size() && summary[i + 1] == '\n') continue;
    out += summary[i];
  }
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

std::string printedJson(const RunResult& run, const Findings& findings, const RunFigures& figures, bool withRates) {
  const auto numbers = readSummary(run.summary);
  if (!numbers) throw std::runtime_error("the plug-in's summary is not laid out as expected:\n" + run.summary);
  std::string out;
  JsonObject json(out);
  const nlohmann::ordered_json summary = summaryJson(*numbers, countChecks(run.played), findings);
  // Copied member by member, so that the findings and the figures can follow in the same object.
  for (const auto& member : summary.items()) json.member(member.key(), member.value());
  json.findings("findings", findings);
  if (withRates && figures.rates) json.member("rates", rates::toJson(*figures.rates));
  if (figures.goal) json.member("goal", rates::toJson(*figures.goal));
  if (figures.mults) json.member("multipliers", mults::toJson(*figures.mults));
  json.close();
  out += '\n';
  return out;
}

}  // namespace

std::string printedRun(const PrintOptions& o, const RunResult& run, const Findings& findings,
                       const RunFigures& figures, const QsoList* log) {
  // The rate report is made for the chart and the goal too; the table shows with --rates.
  const bool withRates = o.rates;
  // JSON returns before the check and raw options are looked at, so neither alters it.
  if (o.json) return printedJson(run, findings, figures, withRates);
  std::string out = o.check ? checkReport(findings, run.played, o.checks, log) + "\n" : std::string();
  out += o.raw ? run.summary : withLineFeeds(run.summary);
  if (withRates && figures.rates) out += "\n" + rates::rateTable(*figures.rates);
  if (figures.goal) out += "\n" + rates::goalTable(*figures.goal);
  if (figures.mults) out += "\n" + mults::multTable(*figures.mults);
  return out;
}

std::string refusedJson(const std::string& reason, const Findings& findings) {
  std::string out;
  JsonObject json(out);
  json.string("reason", trimmed(reason));
  json.findings("findings", findings);
  json.close();
  out += '\n';
  return out;
}

}  // namespace norvel::host
