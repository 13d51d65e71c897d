// The score page's section: the summary repeated as it heads and totals its table, what each
// of the last QSOs was worth, the log's time beside the clock's, the multipliers of every
// band with those the last QSO's country lacks, the rates as labelled figures, and every
// text from the log escaped.
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/show/ScorePage.h"

namespace norvel::host::serve {
namespace {

constexpr UtcSeconds kLastQso = 1708171679;  // 2024-02-17 12:07:59

PageSnapshot snapshot() {
  PageSnapshot s;
  s.call = "UA3XYZ";
  s.contest = "NORVEL WW DX CONTEST";
  s.bands = {{"160", 2, 5, 2}, {"80", 3, 7, 3}, {"20", 10, 28, 9}};
  s.total = {"Total", 15, 40, 14};
  s.score = 54;
  s.utcSeconds = kLastQso + 30;
  s.played.recent = {{kLastQso, "DL1ABC", "20", "DL", kNewMultiplier, true, 3}};
  return s;
}

// The texts of the elements that open with open, markup inside them left out.
std::vector<std::string> textsOf(const std::string& html, const std::string& open) {
  std::vector<std::string> texts;
  for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
    const std::size_t start = html.find('>', at) + 1;
    const std::string tag = open.substr(1, open.find_first_of(" >") - 1);
    const std::string inner = html.substr(start, html.find("</" + tag + ">", start) - start);
    texts.push_back(std::regex_replace(inner, std::regex("<[^>]*>"), ""));
  }
  return texts;
}

// The page repeats what the summary says, its Total line included, and adds up nothing itself.
TEST(ScorePage, TheBandTableIsTheSummarysAsItHeadsAndTotalsIt) {
  PageSnapshot s = snapshot();
  s.total = {"Total", 16, 41, 15};
  const std::string section = scoreSection(s);
  EXPECT_NE(section.find("<thead><tr><th>Band</th><th>QSOs</th><th>Points</th><th>DXCC</th></tr></thead>"),
            std::string::npos) << section;
  EXPECT_NE(section.find("<tr><td>20</td><td>10</td><td>28</td><td>9</td></tr>\n"
                         "<tr class=\"total\"><th>Total</th><td>16</td><td>41</td><td>15</td></tr>\n</tbody>"),
            std::string::npos) << section;
  EXPECT_EQ(textsOf(section, "<p class=\"sums\">"), std::vector<std::string>{"16 QSOs41 points15 DXCC"});
  EXPECT_NE(section.find("\n<p class=\"score\">Score <strong id=\"total-score\">54</strong></p>\n"), std::string::npos);
}

TEST(ScorePage, WhatEachOfTheLastQsosWasWorth) {
  struct Case {
    int callStatus;
    bool exchangeValid;
    std::string country;
    std::optional<long long> added;
    std::string worth;
  } cases[] = {
      {kNewMultiplier, true, "DL", 3, "<b>+3</b> <span class=\"tag mult\">new multiplier</span>"},
      {kOrdinaryQso, true, "DL", 2, "<b>+2</b>"},
      {kDuplicate, true, "DL", 0, "<b>+0</b> <span class=\"tag dupe\">duplicate</span>"},
      {kOrdinaryQso, false, "DL", 0, "<b>+0</b> <span class=\"tag bad\">exchange rejected</span>"},
      {kOrdinaryQso, true, "", 1, "<b>+1</b> <span class=\"tag bad\">no country</span>"},
      {kOrdinaryQso, true, "DL", -2, "<b>-2</b>"},  // a rescore may take points away
      {kOrdinaryQso, true, "DL", std::nullopt, "<b>\u2013</b>"},
  };
  for (const Case& c : cases) {
    PageSnapshot s = snapshot();
    s.played.recent = {{kLastQso, "DL1ABC", "20", c.country, c.callStatus, c.exchangeValid, c.added}};
    const std::string section = scoreSection(s);
    EXPECT_NE(section.find("<td class=\"worth\">" + c.worth + "</td>"), std::string::npos) << c.worth << "\n" << section;
    EXPECT_EQ(section.find("<tr class=\"dupe\">") != std::string::npos, c.callStatus == kDuplicate) << c.worth;
  }
  // The latest first, as many as given, and none when no QSO was played.
  PageSnapshot s = snapshot();
  s.played.recent.push_back({kLastQso - 60, "OH2BU", "40", "OH", kOrdinaryQso, true, 2});
  const std::string two = scoreSection(s);
  EXPECT_EQ(textsOf(two, "<td class=\"call\">"), (std::vector<std::string>{"DL1ABC", "OH2BU"}));
  EXPECT_NE(two.find("<h2>The last 2 QSOs</h2>"), std::string::npos);
  s.played.recent.clear();
  EXPECT_EQ(scoreSection(s).find("class=\"panel recent\""), std::string::npos);
}

// Both times show, and how far apart they are when a replay or a wrong clock parts them.
TEST(ScorePage, TheLogsTimeOfTheLastQsoBesideTheClocks) {
  struct Case {
    UtcSeconds clock;
    std::string times;
  } cases[] = {
      {kLastQso + 30, "Last QSO 2024-02-17 12:07 UTCClock 2024-02-17 12:08 UTC"},
      {kLastQso + 3599, "Last QSO 2024-02-17 12:07 UTCClock 2024-02-17 13:07 UTC"},
      {kLastQso + 3 * 3600 + 5, "Last QSO 2024-02-17 12:07 UTCthe log is 3 h behind the clockClock 2024-02-17 15:08 UTC"},
      {kLastQso + 1050 * 86400, "Last QSO 2024-02-17 12:07 UTCthe log is 1050 days behind the clockClock 2027-01-02 12:07 UTC"},
      {kLastQso - 2 * 86400, "Last QSO 2024-02-17 12:07 UTCthe log is 2 days ahead of the clockClock 2024-02-15 12:07 UTC"},
  };
  for (const Case& c : cases) {
    PageSnapshot s = snapshot();
    s.utcSeconds = c.clock;
    EXPECT_EQ(textsOf(scoreSection(s), "<p class=\"times\">"), std::vector<std::string>{c.times});
  }
  PageSnapshot none = snapshot();
  none.played.recent.clear();
  EXPECT_EQ(textsOf(scoreSection(none), "<p class=\"times\">"), std::vector<std::string>{"Clock 2024-02-17 12:08 UTC"});
}

// Every contest band, in band order with any other band the summary lists, worked or not.
TEST(ScorePage, TheMultipliersOfEveryBandAndThoseTheLastCountryLacks) {
  struct Case {
    std::optional<StillToWork> needed;
    std::vector<std::string> marked, line;
  } cases[] = {
      {StillToWork{"HA", {"160", "40"}}, {"160 2", "40 0"}, {"Still to work for HA: 160 40"}},
      {StillToWork{"HA", {}}, {}, {"HA worked on every contest band"}},
      {std::nullopt, {}, {}},
  };
  for (const Case& c : cases) {
    PageSnapshot s = snapshot();
    s.bands = {{"160m", 2, 5, 2}, {"30m", 1, 1, 1}, {"20m", 10, 28, 9}};
    s.played.needed = c.needed;
    const std::string section = scoreSection(s);
    EXPECT_EQ(textsOf(section, "<li"), (std::vector<std::string>{"160 2", "80 0", "40 0", "30 1", "20 9", "15 0", "10 0"}));
    EXPECT_EQ(textsOf(section, "<li class=\"needed\">"), c.marked);
    EXPECT_EQ(textsOf(section, "<p class=\"needed-line\">"), c.line);
  }
}

TEST(ScorePage, TheRatesAsLabelledFigures) {
  PageSnapshot s = snapshot();
  EXPECT_EQ(scoreSection(s).find("class=\"panel rates\""), std::string::npos);
  rates::RateReport& r = s.played.rates.emplace();
  r.lastHourQsos = 15;
  r.last10 = rates::RecentRate{10, 41.4};
  r.best60 = {23, 0, 23};
  r.thisHour = {0, 13, 14.2};
  r.last10Minutes = {0, 2, 12};
  r.operatingSeconds = 2 * 3600 + 7 * 60 + 59;
  r.offSeconds = 35 * 60;
  r.projection = rates::Projection{1708257600, 0, 57.4, 1363};
  const std::string section = scoreSection(s);
  EXPECT_EQ(textsOf(section, "<dt>"), (std::vector<std::string>{"Last hour", "Last 10 QSOs", "Last 100 QSOs", "Best 60 min",
                                                                 "This hour", "Last 10 min", "On time", "Off time",
                                                                 "Projected"}));
  EXPECT_EQ(textsOf(section, "<dd>"),
            (std::vector<std::string>{"15 QSOs", "41/h", "\u2013", "23 QSOs", "13 (14/h)", "2 (12/h)", "2:07", "0:35",
                                      "1363 by 2024-02-18 12:00 (57/h)"}));
}

// Markup in any text from the log or the summary shows as text, a stray byte as U+FFFD.
TEST(ScorePage, EveryTextFromTheLogIsEscaped) {
  const std::string hostile = "<i>x</i>&\"'\xff";
  const std::string shown = "&lt;i&gt;x&lt;/i&gt;&amp;&quot;&apos;\xEF\xBF\xBD";
  struct Case {
    const char* text;
    std::function<void(PageSnapshot&)> put;
  } cases[] = {
      {"call", [&](PageSnapshot& s) { s.call = hostile; }},
      {"contest", [&](PageSnapshot& s) { s.contest = hostile; }},
      {"band", [&](PageSnapshot& s) { s.bands[0].band = hostile; }},
      {"last call", [&](PageSnapshot& s) { s.played.recent[0].call = hostile; }},
      {"last band", [&](PageSnapshot& s) { s.played.recent[0].band = hostile; }},
      {"last country", [&](PageSnapshot& s) { s.played.recent[0].country = hostile; }},
      {"country to work", [&](PageSnapshot& s) { s.played.needed = StillToWork{hostile, {"160"}}; }},
      {"band to work", [&](PageSnapshot& s) { s.played.needed = StillToWork{"HA", {hostile}}; }},
  };
  for (const Case& c : cases) {
    PageSnapshot s = snapshot();
    c.put(s);
    const std::string section = scoreSection(s);
    EXPECT_NE(section.find(shown), std::string::npos) << c.text << "\n" << section;
    EXPECT_EQ(section.find("<i>"), std::string::npos) << c.text;
    EXPECT_EQ(section.find('\xff'), std::string::npos) << c.text;
  }
}

}  // namespace
}  // namespace norvel::host::serve
