#include "host/show/Printed.h"

#include <cstdio>
#include <stdexcept>

#include "host/show/RatesJson.h"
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

// What the JSON writer leaves raw of the controls a terminal acts on, DEL and C1, as JSON's
// own escapes: a script reads the same text, a terminal shows it.
std::string withEscapedControls(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    const auto byte = static_cast<unsigned char>(json[i]);
    const bool c1 = byte == 0xC2 && i + 1 < json.size() && static_cast<unsigned char>(json[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(json[i + 1]) <= 0x9F;
    if (byte != 0x7F && !c1) {
      out += json[i];
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", c1 ? static_cast<unsigned char>(json[++i]) : 0x7Fu);
    out += escaped;
  }
  return out;
}

std::string printedJson(const RunResult& run, const Findings& findings, const RunFigures& figures, bool withRates) {
  const auto numbers = readSummary(run.summary);
  if (!numbers) throw std::runtime_error("the plug-in's summary is not laid out as expected:\n" + run.summary);
  nlohmann::ordered_json json = summaryJson(*numbers, countChecks(run.played), findings);
  if (withRates && figures.rates) json["rates"] = rates::toJson(*figures.rates);
  if (figures.goal) json["goal"] = rates::toJson(*figures.goal);
  if (figures.mults) json["multipliers"] = mults::toJson(*figures.mults);
  // Texts from the log need not be UTF-8: replace what is not, rather than refuse the log.
  return withEscapedControls(json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)) + "\n";
}

}  // namespace

std::string printedRun(const PrintOptions& o, const RunResult& run, const Findings& findings,
                       const RunFigures& figures, const QsoList* log) {
  // The rate report is made for the chart and the goal too; the table shows with --rates.
  const bool withRates = o.rates;
  if (o.json) return printedJson(run, findings, figures, withRates);
  std::string out = o.check ? checkReport(findings, run.played, o.checks, log) + "\n" : std::string();
  out += o.raw ? run.summary : withLineFeeds(run.summary);
  if (withRates && figures.rates) out += "\n" + rates::rateTable(*figures.rates);
  if (figures.goal) out += "\n" + rates::goalTable(*figures.goal);
  if (figures.mults) out += "\n" + mults::multTable(*figures.mults);
  return out;
}

}  // namespace norvel::host
