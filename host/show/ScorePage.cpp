#include "host/show/ScorePage.h"

#include "host/show/ScoreboardXml.h"
#include "text/XmlText.h"

namespace norvel::host::serve {
namespace {

using norvel::xmlText;

std::string cell(const std::string& tag, const std::string& text) { return "<" + tag + ">" + text + "</" + tag + ">"; }

// A row of the table: opened by open, the band's name cell first, then its numbers.
std::string bandRow(const std::string& open, const std::string& nameCell, const BandNumbers& b) {
  return open + nameCell + cell("td", std::to_string(b.qsos)) + cell("td", std::to_string(b.points)) +
         cell("td", std::to_string(b.multipliers)) + "</tr>\n";
}

// The chart inline: without its XML declaration, which HTML does not take.
std::string inlineChart(const std::string& svg) {
  const std::size_t start = svg.find("<svg");
  return start == std::string::npos ? std::string() : svg.substr(start);
}

constexpr const char* kStyle = R"(
body{font-family:system-ui,sans-serif;margin:0;padding:0.5rem;background:#fff;color:#111}
h1{font-size:1.2rem;margin:0.2rem 0}
.score{font-size:1.1rem;margin:0.3rem 0}
.score strong{font-size:2rem}
table{border-collapse:collapse;width:100%;max-width:32rem;font-variant-numeric:tabular-nums}
th,td{padding:0.2rem 0.4rem;border-bottom:1px solid #ccc;text-align:right}
th:first-child,td:first-child{text-align:left}
tr.total th,tr.total td{font-weight:bold;border-top:2px solid #111}
pre.rates{white-space:pre-wrap;overflow-wrap:anywhere;font-size:0.9rem}
.chart svg{width:100%;height:auto;max-width:60rem}
#state{color:#666;font-size:0.8rem}
)";

// The section comes from this server, its texts escaped there.
constexpr const char* kScript = R"(
const section = document.getElementById('score');
const state = document.getElementById('state');
const events = new EventSource('/events');
events.addEventListener('score', (e) => { section.innerHTML = e.data; state.textContent = 'live'; });
events.onopen = () => { state.textContent = 'live'; };
events.onerror = () => { state.textContent = 'connection lost: trying again'; };
)";

}  // namespace

std::string scoreSection(const PageSnapshot& s) {
  std::string html = "<h1>" + xmlText(s.call) + (s.call.empty() || s.contest.empty() ? "" : " \u2013 ") +
                     xmlText(s.contest) + "</h1>\n";
  html += "<p class=\"score\">Score <strong id=\"total-score\">" + std::to_string(s.score) + "</strong> \u00b7 " +
          std::to_string(s.total.qsos) + " QSOs \u00b7 " + post::utcTimestamp(s.utcSeconds).substr(0, 16) + " UTC</p>\n";
  html += "<table>\n<thead><tr><th>Band</th><th>QSOs</th><th>Points</th><th>Mult</th></tr></thead>\n<tbody>\n";
  for (const BandNumbers& b : s.bands) html += bandRow("<tr>", cell("td", xmlText(b.band)), b);
  html += bandRow("<tr class=\"total\">", cell("th", "Total"), s.total);
  html += "</tbody>\n</table>\n";
  if (!s.rateLines.empty()) {
    html += "<pre class=\"rates\">";
    for (const std::string& line : s.rateLines) html += xmlText(line) + "\n";
    html += "</pre>\n";
  }
  if (!s.chartSvg.empty()) html += "<div class=\"chart\">" + inlineChart(s.chartSvg) + "</div>\n";
  return html;
}

std::string waitingSection() { return "<h1>Waiting for the first QSO</h1>\n"; }

std::string scorePage(const std::string& section) {
  return std::string("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n") +
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Score</title>\n<style>" +
         kStyle + "</style>\n</head>\n<body>\n<main id=\"score\">\n" + section + "</main>\n<p id=\"state\"></p>\n<script>" +
         kScript + "</script>\n</body>\n</html>\n";
}

std::string sectionEvent(const std::string& section, std::uint64_t id) {
  std::string event = "id: " + std::to_string(id) + "\nevent: score\n";
  std::string line;
  // A CR would end a line of the event too.
  for (char c : section) {
    if (c == '\n') {
      event += "data: " + line + "\n";
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) event += "data: " + line + "\n";
  return event + "\n";
}

}  // namespace norvel::host::serve
