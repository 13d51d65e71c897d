/*
 * Builds the score page's HTML as strings. scoreSection turns one snapshot into a heading and
 * three columns of panels, scorePage puts a section into the fixed document with its style and
 * script, and sectionEvent packs a section for a page that is already open. The small helpers join
 * markup without escaping anything, so the panels pass the log's texts through xmlText before
 * handing them on; the chart goes in as markup. No state is kept between calls: a section depends
 * on its snapshot alone.
 */
#include "host/show/ScorePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/show/ScorePageStyle.h"
#include "text/XmlText.h"

namespace norvel::host::serve {
namespace {

using norvel::xmlText;

// Both html and cls go in as they are, so text from the log must be escaped by the caller. An
// empty cls leaves the attribute out.
std::string element(const std::string& tag, const std::string& html, const std::string& cls = "") {
  return "<" + tag + (cls.empty() ? "" : " class=\"" + cls + "\"") + ">" + html + "</" + tag + ">";
}

std::string number(long long n) { return std::to_string(n); }

// Rounds to the nearest whole number, halves away from zero: 87.5 becomes "88/h".
std::string perHour(double rate) { return number(std::llround(rate)) + "/h"; }

// Odd seconds are dropped, not rounded, and the hours run on past a day: 93784 seconds gives
// "26:03".
std::string hoursMinutes(std::int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60));
  return text;
}

// The body is finished markup and brings its own last line break. An empty heading leaves out the
// h2, as the score and chart panels need.
std::string panel(const std::string& cls, const std::string& heading, const std::string& body) {
  return "<section class=\"panel " + cls + "\">\n" + (heading.empty() ? "" : element("h2", heading) + "\n") + body +
         "</section>\n";
}

// How far the log's last QSO is from the clock, where a replay or a clock set wrong shows.
std::string clockLag(UtcSeconds logTime, UtcSeconds clock) {
  // Positive when the clock is later than the log; the sign picks the wording below, the size
  // decides whether and in which unit the lag is shown.
  const UtcSeconds apart = clock - logTime, size = apart < 0 ? -apart : apart;
  if (size < 3600) return "";
  // Whole units, rounded down. Hours run to just under two days, so 172799 seconds reads "47 h"
  // and 172800 reads "2 days"; "1 days" cannot occur.
  const std::string span = size < 2 * 86400 ? number(size / 3600) + " h" : number(size / 86400) + " days";
  return element("span", "the log is " + span + (apart > 0 ? " behind" : " ahead of") + " the clock", "lag");
}

std::string heading(const PageSnapshot& s) {
  // The dash stands only between two names: with the call or the contest empty, the other appears
  // alone.
  std::string html = "<header class=\"head\">\n" +
                     element("h1", xmlText(s.call) + (s.call.empty() || s.contest.empty() ? "" : " \u2013 ") +
                                       xmlText(s.contest)) +
                     "\n<p class=\"times\">";
  // The list has its latest QSO in front. Before the first one there is no log time to compare, so
  // both that time and the lag are left out and the clock stands alone.
  if (!s.played.recent.empty()) {
    const UtcSeconds last = s.played.recent.front().time;
    html += element("span", "Last QSO <b id=\"log-time\">" + utcDateMinute(last) + "</b> UTC") +
            clockLag(last, s.utcSeconds);
  }
  html += element("span", "Clock <b id=\"clock-time\">" + utcDateMinute(s.utcSeconds) + "</b> UTC");
  return html + "</p>\n</header>\n";
}

std::string scorePanel(const PageSnapshot& s) {
  const auto sum = [](int n, const char* what) { return element("span", element("b", number(n)) + " " + what); };
  return panel("total", "",
               "<p class=\"score\">Score <strong id=\"total-score\">" + number(s.score) + "</strong></p>\n" +
                   element("p", sum(s.total.qsos, "QSOs") + sum(s.total.points, "points") +
                                    sum(s.total.multipliers, "DXCC"),
                           "sums") +
                   "\n");
}

// A row of the table: opened by open, the band's name cell first, then its numbers.
std::string bandRow(const std::string& open, const std::string& nameCell, const BandNumbers& b) {
  return open + nameCell + element("td", number(b.qsos)) + element("td", number(b.points)) +
         element("td", number(b.multipliers)) + "</tr>\n";
}

// The columns as the summary heads its table.
std::string bandTable(const PageSnapshot& s) {
  std::string html = "<table>\n<thead><tr><th>Band</th><th>QSOs</th><th>Points</th><th>DXCC</th></tr></thead>\n<tbody>\n";
  for (const BandNumbers& b : s.bands) html += bandRow("<tr>", element("td", xmlText(b.band)), b);
  html += bandRow("<tr class=\"total\">", element("th", "Total"), s.total);
  return panel("bands", "Bands", html + "</tbody>\n</table>\n");
}

// Every contest band, worked or not, with its multipliers from the summary; those the last
// QSO's country still lacks are marked.
std::string multPanel(const PageSnapshot& s) {
  // These views point into the strings of s.bands, so the list must not outlive the snapshot.
  std::vector<std::string_view> named;
  for (const BandNumbers& b : s.bands) named.push_back(b.band);
  // Null when the snapshot names nothing still to work: no band is marked and the line under the
  // list is dropped. That differs from a present but empty list, which says that the country is
  // worked on every contest band.
  const std::vector<std::string>* needed = s.played.needed ? &s.played.needed->bands : nullptr;
  std::string html = "<ul class=\"band-mults\">";
  for (const std::string& band : rates::bandColumns(named)) {
    // The summary's band name goes through bandColumn before the comparison, because the columns
    // carry that form. A band without a summary row shows 0.
    const auto row = std::find_if(s.bands.begin(), s.bands.end(),
                                  [&](const BandNumbers& b) { return rates::bandColumn(b.band) == band; });
    // Compared as plain text, so the needed bands must be spelt as bandColumns spells them.
    const bool lacking = needed && std::find(needed->begin(), needed->end(), band) != needed->end();
    html += element("li", element("span", xmlText(band), "band") + " " + element("b", number(row == s.bands.end() ? 0 : row->multipliers)),
                    lacking ? "needed" : "");
  }
  html += "</ul>\n";
  if (s.played.needed) {
    const StillToWork& w = *s.played.needed;
    std::string bands;
    for (const std::string& band : w.bands) bands += " " + element("span", xmlText(band), "band");
    html += element("p", w.bands.empty() ? xmlText(w.country) + " worked on every contest band"
                                         : "Still to work for " + element("b", xmlText(w.country)) + ":" + bands,
                    "needed-line") +
            "\n";
  }
  return panel("mults", "DXCC by band", html);
}

// What a QSO brought: its score gain, and what the plug-in said of it.
std::string worth(const RecentQso& q) {
  // An unknown gain shows a dash, which keeps it apart from a known gain of nothing, "+0". A
  // negative number brings its own sign: 250 gives "+250", -3 gives "-3".
  std::string html = element("b", q.added ? (*q.added < 0 ? "" : "+") + number(*q.added) : "\u2013");
  const auto tag = [&html](const char* text, const char* cls) { html += " " + element("span", text, "tag " + std::string(cls)); };
  // The tests are independent, so one QSO can carry several tags, such as a duplicate whose
  // exchange was also rejected.
  if (q.callStatus == kDuplicate) tag("duplicate", "dupe");
  if (q.callStatus == kNewMultiplier) tag("new multiplier", "mult");
  if (!q.exchangeValid) tag("exchange rejected", "bad");
  if (q.country.empty()) tag("no country", "bad");
  return html;
}

std::string recentPanel(const PageSnapshot& s) {
  const std::vector<RecentQso>& recent = s.played.recent;
  // The style fixes this table's layout and takes the widths from the col classes; the call's col
  // has no class and gets the width left over. A column added here needs its col, head and cell in
  // the same place.
  std::string html = "<table>\n<colgroup><col class=\"utc\"><col><col class=\"band\"><col class=\"dxcc\"><col class=\"worth\"></colgroup>\n"
                     "<thead><tr><th>UTC</th><th>Call</th><th>Band</th><th>DXCC</th><th>Worth</th></tr></thead>\n<tbody>\n";
  for (const RecentQso& q : recent) {
    html += "<tr" + std::string(q.callStatus == kDuplicate ? " class=\"dupe\"" : "") + ">" +
            element("td", utcTimeMinute(q.time)) + element("td", xmlText(q.call), "call") +
            element("td", xmlText(q.band)) + element("td", xmlText(q.country)) + element("td", worth(q), "worth") +
            "</tr>\n";
  }
  return panel("recent", recent.size() == 1 ? "The last QSO" : "The last " + number(static_cast<long long>(recent.size())) + " QSOs",
               html + "</tbody>\n</table>\n");
}

// A figure with its label: the number large, what it counts beside it.
std::string figure(const std::string& label, const std::string& value, const std::string& detail = "",
                   const std::string& cls = "") {
  // The div keeps a label and its value together as one cell of the figures grid.
  return (cls.empty() ? "<div>" : "<div class=\"" + cls + "\">") + element("dt", label) + element("dd", element("b", value) + (detail.empty() ? "" : " " + detail)) +
         "</div>\n";
}

std::string ratesPanel(const rates::RateReport& r) {
  // A rate that could not be given shows a dash, not "0/h".
  const auto recent = [](const std::optional<rates::RecentRate>& rate) {
    return rate ? perHour(rate->perHour) : std::string("\u2013");
  };
  std::string html = "<dl class=\"figures\">\n";
  html += figure("Last hour", number(r.lastHourQsos), "QSOs");
  html += figure("Last 10 QSOs", recent(r.last10));
  html += figure("Last 100 QSOs", recent(r.last100));
  html += figure("Best 60 min", number(r.best60.qsos), "QSOs");
  html += figure("This hour", number(r.thisHour.qsos), "(" + perHour(r.thisHour.perHour) + ")");
  html += figure("Last 10 min", number(r.last10Minutes.qsos), "(" + perHour(r.last10Minutes.perHour) + ")");
  html += figure("On time", hoursMinutes(r.operatingSeconds));
  html += figure("Off time", hoursMinutes(r.offSeconds));
  // Without a projection the figure is left out altogether. The class "wide" gives its longer text
  // a whole row of the grid.
  if (r.projection)
    html += figure("Projected", number(r.projection->score),
                   "by " + utcDateMinute(r.projection->end) + " (" + perHour(r.projection->scorePerHour) + ")", "wide");
  return panel("rates", "Rates", html + "</dl>\n");
}

// The chart inline: without its XML declaration, which HTML does not take.
std::string inlineChart(const std::string& svg) {
  // Everything before the svg tag is cut off. A text without that tag gives an empty string, never
  // a stray declaration.
  const std::size_t start = svg.find("<svg");
  return start == std::string::npos ? std::string() : svg.substr(start);
}

}  // namespace

// A panel with nothing to show is left out, but its column's div stays, since the style lays out
// the board by these three columns. The band multipliers appear even before the first QSO.
std::string scoreSection(const PageSnapshot& s) {
  const auto column = [](const char* cls, const std::string& panels) {
    return "<div class=\"column " + std::string(cls) + "\">\n" + panels + "</div>\n";
  };
  return heading(s) + "<div class=\"board\">\n" + column("summary", scorePanel(s) + bandTable(s)) +
         column("qsos", (s.played.recent.empty() ? "" : recentPanel(s)) + multPanel(s)) +
         column("progress", (s.chartSvg.empty() ? "" : panel("chart", "", inlineChart(s.chartSvg) + "\n")) +
                                (s.played.rates ? ratesPanel(*s.played.rates) : "")) +
         "</div>\n";
}

// Goes into the same main element as a score section, so the first score event replaces it.
std::string waitingSection() { return "<h1>Waiting for the first QSO</h1>\n"; }

// The section must be escaped already. It goes inside the main element whose content the script
// replaces with each event; the state line lies outside, so an update does not wipe it. The script
// comes last because it looks up both elements as soon as it runs.
std::string scorePage(const std::string& section) {
  return std::string("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n") +
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Score</title>\n<style>" +
         kScorePageStyle + "</style>\n</head>\n<body>\n<main id=\"score\">\n" + section +
         "</main>\n<p id=\"state\"></p>\n<script>" + kScorePageScript + "</script>\n</body>\n</html>\n";
}

// The event name must stay "score", which the page's script listens for. A data field holds one
// line, so a section goes out as one field per line and the browser joins them again with line
// breaks: "a\nb" is sent as "data: a" and "data: b".
std::string sectionEvent(const std::string& section, std::uint64_t id) {
  std::string event = "id: " + std::to_string(id) + "\nevent: score\n";
  std::string line;
  // A CR would end a line of the event too.
  for (char c : section) {
    // An empty line of the section still becomes a "data: " line; sent bare, it would end the
    // event early.
    if (c == '\n') {
      event += "data: " + line + "\n";
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  // The rest after the last line break, when the section does not end with one.
  if (!line.empty()) event += "data: " + line + "\n";
  // The blank line ends the event; without it the browser would go on waiting and not deliver the
  // section.
  return event + "\n";
}

}  // namespace norvel::host::serve
