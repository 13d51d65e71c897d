// The live screen's pieces that need no terminal: the typed line's keys, text broken at
// words and never inside one, a QSO's row marked with colour and without, what the
// environment allows, and the screen without cursor motions (TERM=dumb) and with --verbose,
// where its lines go one after another. The screen drawn on a terminal is follow-screen.sh's.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/live/LiveLines.h"
#include "host/live/LiveScreen.h"
#include "host/live/ScreenRows.h"
#include "host/live/TypedLine.h"
#include "text/WordWrap.h"

namespace norvel::host {
namespace {

using follow::TypedLine;

// Each row feeds its keys in one call to a fresh TypedLine and checks what comes back: the lines
// ended in that call without their ending byte, whether the input ended, and the text still open.
// In the Backspace row, X is erased and C typed, then C is erased and D typed, which leaves
// DL1ABD. After Ctrl-D the rest of the same read is dropped: SM0RZP is neither handed over nor
// kept.
TEST(TypedLine, KeysEditTheLineAsATerminalWould) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<std::string> lines;
    bool ended;
    std::string left;  // the text still being typed
  };
  // Some literals are split because a hex escape takes in every hex digit after it: "\x7fC" would
  // be read as one escape, not as Delete and a C.
  const Case cases[] = {
      {"a call and Enter", "dl1abc 20\r", {"dl1abc 20"}, false, ""},
      {"a line feed ends a line too", "OH2HU\nSM0", {"OH2HU"}, false, "SM0"},
      {"Backspace and Delete erase a character", "DL1ABX\x7f" "C\bD", {}, false, "DL1ABD"},
      {"Backspace erases a character of several bytes", "\xc3\x85\xc3\x85\x7f", {}, false, "\xc3\x85"},
      {"Backspace at an empty line does nothing", "\x7f\x7f" "A", {}, false, "A"},
      {"Ctrl-U clears, Ctrl-W erases a word", "DL1ABC 20\x17" "15\x15OH2", {}, false, "OH2"},
      {"arrows and function keys do nothing", "DL\x1b[A\x1b[1;5C\x1bOP1ABC", {}, false, "DL1ABC"},
      {"other control keys do nothing", "D\x01L\x07\t1", {}, false, "DL1"},
      {"Ctrl-D at an empty line ends the input", "OH2HU\r\x04SM0RZP\r", {"OH2HU"}, true, ""},
      {"Ctrl-D inside a line does nothing", "OH2\x04HU\r", {"OH2HU"}, false, ""},
      {"an empty line is handed over", "\r", {""}, false, ""},
  };
  for (const Case& c : cases) {
    TypedLine typed;
    const TypedLine::Entered entered = typed.feed(c.keys);
    EXPECT_EQ(entered.lines, c.lines) << c.name;
    EXPECT_EQ(entered.ended, c.ended) << c.name;
    EXPECT_EQ(typed.text(), c.left) << c.name;
  }
}

// The skipping state has to outlive a call of feed. The cuts fall after the escape byte, after the
// bracket and inside the parameters; the D that comes last ends the sequence and is swallowed with
// it, so only the 1 joins DL.
TEST(TypedLine, AnEscapeSequenceSplitBetweenReadsIsStillSkipped) {
  TypedLine typed;
  typed.feed("DL\x1b");
  typed.feed("[");
  typed.feed("1;5");
  typed.feed("D1");
  EXPECT_EQ(typed.text(), "DL1");
}

// What is typed beyond 200 characters is dropped, not carried into a second line, and Enter still
// ends the line.
TEST(TypedLine, ALineStopsAtItsLongest) {
  TypedLine typed;
  const TypedLine::Entered entered = typed.feed(std::string(500, 'A') + "\r");
  ASSERT_EQ(entered.lines.size(), 1u);
  EXPECT_EQ(entered.lines[0], std::string(200, 'A'));
}

// Undoes the wrapping for comparison: each line loses its indent and one blank goes between lines,
// so it gives back only texts that were broken at single blanks. A line of blanks alone counts as
// empty; without that case substr would throw on npos.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    const std::size_t start = line.find_first_not_of(' ');
    text += (text.empty() ? "" : " ") + line.substr(start == std::string::npos ? line.size() : start);
  }
  return text;
}

TEST(WordWrap, LinesFitTheWidthAndNoWordIsBroken) {
  const std::string answer =
      "DL1ABC is DL, EU: 160 new multiplier, 80 new multiplier, 40 new multiplier, 20 ordinary QSO, "
      "15 ordinary QSO, 10 new multiplier";
  struct Case {
    const char* name;
    std::string text;
    std::size_t width;
    WrapOptions options;
    std::vector<std::string> lines;
  };
  // At width 60 the answer's first two clauses take 56 columns. By clause, the whole "40 new
  // multiplier," no longer fits and moves down; by word, " 40" still fits at 59 and "new" starts
  // the next line. A word to be cut starts on a line of its own, so "go" stands alone before the
  // eight columns "EA8/DL4A". The two words with a two-byte first letter are 13 bytes but 11
  // columns, and fit in 11.
  const Case cases[] = {
      {"by clause", answer, 60, {.indent = 2, .byClause = true},
       {"DL1ABC is DL, EU: 160 new multiplier, 80 new multiplier,", "  40 new multiplier, 20 ordinary QSO, 15 ordinary QSO,",
        "  10 new multiplier"}},
      {"by word", answer, 60, {},
       {"DL1ABC is DL, EU: 160 new multiplier, 80 new multiplier, 40", "new multiplier, 20 ordinary QSO, 15 ordinary QSO, 10 new",
        "multiplier"}},
      {"a clause longer than a line goes by word", "a b c d e f g h,", 7, {.byClause = true},
       {"a b c d", "e f g", "h,"}},
      {"a word longer than a line stands alone", "go EA8/DL4ABM/P now", 8, {}, {"go", "EA8/DL4ABM/P", "now"}},
      {"... or is cut", "go EA8/DL4ABM/P now", 8, {.cutLong = true}, {"go", "EA8/DL4A", "BM/P now"}},
      {"characters, not bytes", "\xc3\x85land \xc3\x85land", 11, {}, {"\xc3\x85land \xc3\x85land"}},
      {"blanks inside a line kept", "Band  QSOs", 20, {}, {"Band  QSOs"}},
      {"nothing", "", 10, {}, {""}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = wrappedLines(c.text, c.width, c.options);
    EXPECT_EQ(lines, c.lines) << c.name;
    for (const std::string& line : lines) {
      // Without cutLong a single word may be wider than the line, as the 12 columns of
      // EA8/DL4ABM/P are at width 8, so only lines with a blank in them are held to the width.
      if (!c.options.cutLong && line.find(' ') == std::string::npos) continue;  // a word alone
      EXPECT_LE(textColumns(line), c.width) << c.name << ": " << line;
    }
    // A cut word would come back from joined with a blank inside it, so the text is compared only
    // where no word is cut.
    if (!c.options.cutLong) {
      EXPECT_EQ(joined(lines), c.text) << c.name;
    }
  }
}

// A tab fills up to the next multiple of eight: Band ends at column 4 and gets four blanks, QSOs
// ends at 12 and gets four more. In the second text the tab goes from 3 to 8, and three characters
// make 11.
TEST(WordWrap, TabsGoToTheNextStopOfEight) {
  EXPECT_EQ(tabsExpanded("Band\tQSOs\t1"), "Band    QSOs    1");
  EXPECT_EQ(textColumns("160\t 25"), 11u);
}

Qso loggedQso(int status, bool exchangeValid = true, std::string_view country = "DL") {
  Qso q;
  // An OLE date counts days from 30 December 1899, which is 25569 days before the Unix epoch; the
  // Unix seconds are added as a fraction of days.
  q.time = {25569.0 + 1708179000.0 / 86400.0, kOleDateValid};  // 2024-02-17 14:10
  q.call = "DL1ABC";
  q.band = "20";
  q.country = country;
  q.callStatus = status;
  q.exchangeValid = exchangeValid;
  return q;
}

TEST(QsoRow, SaysWhatTheQsoWasWorthMarkedWithAndWithoutColour) {
  struct Case {
    const char* name;
    Qso q;
    long long change;
    std::string row;
    std::string colour;  // the mark's, or none
  };
  const Case cases[] = {
      {"a new multiplier", loggedQso(kNewMultiplier), 3, "14:10 DL1ABC        20  MULT   +3  score 961", "\x1b[1;32m"},
      {"a duplicate", loggedQso(kDuplicate), 0, "14:10 DL1ABC        20  DUPE   +0  score 961", "\x1b[1;31m"},
      {"an ordinary QSO", loggedQso(kOrdinaryQso), 1, "14:10 DL1ABC        20         +1  score 961", ""},
      {"an exchange rejected, no country", loggedQso(kOrdinaryQso, false, ""), 0,
       "14:10 DL1ABC        20         +0  score 961, exchange rejected, no country", ""},
  };
  for (const Case& c : cases) {
    // Score and change are printed as passed in, not worked out from the QSO, so 961 stands in
    // each row whatever its status.
    const follow::Row row = follow::qsoRow(c.q, 961, c.change);
    EXPECT_EQ(row.text, c.row) << c.name;
    EXPECT_EQ(follow::paintedRow(row, 200, false), c.row) << c.name;
    const std::string painted = follow::paintedRow(row, 200, true);
    if (c.colour.empty()) {
      EXPECT_EQ(painted, c.row) << c.name;
    } else {
      // The mark is the half-open range from markFrom to markTo of the plain text. Colour goes
      // round that range only, and is reset right after it.
      const std::string mark = row.text.substr(row.markFrom, row.markTo - row.markFrom);
      EXPECT_NE(painted.find(c.colour + mark + "\x1b[0m"), std::string::npos) << c.name;
    }
    // The first 12 characters are the time, a blank and the call, so the cut falls before the mark
    // and no colour bytes may be left over, even with colour on.
    EXPECT_EQ(follow::paintedRow(row, 12, true), c.row.substr(0, 12)) << c.name << ": cut before the mark";
  }
}

// An escape byte followed by a closing bracket starts a terminal command, such as one that sets
// the window title. The search is for that pair, since the row's own colours also begin with an
// escape byte.
TEST(QsoRow, ControlCharactersOfTheLogAreShownNotSent) {
  Qso q = loggedQso(kNewMultiplier);
  q.call = "DL\x1b]0;x\x07";
  const std::string painted = follow::paintedRow(follow::qsoRow(q, 1, 1), 200, true);
  EXPECT_EQ(painted.find("\x1b]"), std::string::npos);
  EXPECT_NE(painted.find("DL\\x1b]0;x\\x07"), std::string::npos);
}

#if !defined(_WIN32)
// An empty NO_COLOR counts as unset, and an unset TERM counts as dumb. NO_COLOR takes away the
// colour but leaves the cursor motions.
TEST(TerminalAbilities, NoColorAndADumbTerminalAreHonoured) {
  struct Case {
    const char* term;  // null: unset
    const char* noColor;
    TerminalAbilities can;
  };
  const Case cases[] = {
      {"xterm-256color", nullptr, {.colour = true, .cursor = true}},
      {"xterm-256color", "1", {.colour = false, .cursor = true}},
      {"screen", "", {.colour = true, .cursor = true}},
      {"dumb", nullptr, {.colour = false, .cursor = false}},
      {nullptr, nullptr, {.colour = false, .cursor = false}},
  };
  // The values are copied because setenv and unsetenv may invalidate what getenv returned. The two
  // flags tell an unset variable from an empty one, which the copies cannot.
  const std::string term = std::getenv("TERM") ? std::getenv("TERM") : "";
  const std::string noColor = std::getenv("NO_COLOR") ? std::getenv("NO_COLOR") : "";
  const bool hadTerm = std::getenv("TERM"), hadNoColor = std::getenv("NO_COLOR");
  for (const Case& c : cases) {
    c.term ? setenv("TERM", c.term, 1) : unsetenv("TERM");
    c.noColor ? setenv("NO_COLOR", c.noColor, 1) : unsetenv("NO_COLOR");
    // The environment has to be read anew at each call, as all the cases run in one process.
    const TerminalAbilities can = terminalAbilities();
    EXPECT_EQ(can.colour, c.can.colour) << (c.term ? c.term : "no TERM") << " NO_COLOR=" << (c.noColor ? c.noColor : "unset");
    EXPECT_EQ(can.cursor, c.can.cursor) << (c.term ? c.term : "no TERM");
  }
  // The environment belongs to the whole process, so later tests would otherwise see the last
  // case's values.
  hadTerm ? setenv("TERM", term.c_str(), 1) : unsetenv("TERM");
  hadNoColor ? setenv("NO_COLOR", noColor.c_str(), 1) : unsetenv("NO_COLOR");
}
#endif

// What a screen without cursor motions writes, line by line.
struct Written {
  std::string text;
  // The function returned holds a pointer to this object, so a Written must outlive the screen
  // that writes to it and stay where it is.
  follow::LiveScreen::Write write() {
    return [this](std::string_view bytes) { text += bytes; };
  }
  std::size_t count(std::string_view what) const {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

const std::vector<std::string> kRates = {"rate: last hour 11", "now: this hour 11", "Projected score: 1449"};

// The caller hands over the window after every QSO; the screen itself decides when to print it. Of
// 25 QSOs every fifth is a duplicate, which gives five DUPE marks, while each QSO gets its own
// row.
TEST(LiveScreen, WithoutCursorMotionsTheWindowComesEveryTenQsos) {
  Written out;
  follow::LiveScreen screen({.mults = true, .rates = true}, {40, 100}, out.write());
  for (int n = 1; n <= 25; ++n) {
    screen.qso(loggedQso(n % 5 == 0 ? kDuplicate : kOrdinaryQso), n, 1);
    screen.window("still to work for DL: 160 80", kRates);
  }
  EXPECT_EQ(out.count("\x1b"), 0u) << out.text;
  EXPECT_EQ(out.count(" DL1ABC "), 25u);
  EXPECT_EQ(out.count(" DUPE "), 5u);
  // After the first QSO, the 11th and the 21st.
  EXPECT_EQ(out.count("still to work for DL: 160 80\nrate: last hour 11\nnow: this hour 11\nProjected score: 1449\n"), 3u)
      << out.text;
}

// With verbose set, the window follows every QSO instead of every tenth, and the QSO is written as
// qsoLine gives it, not as a marked row. An empty multiplier line is left out altogether, without
// a blank line in its place.
TEST(LiveScreen, VerboseGivesTheLinesOfAFile) {
  Written out;
  follow::LiveScreen screen({.verbose = true, .mults = true, .rates = true}, {40, 100}, out.write());
  const Qso q = loggedQso(kNewMultiplier);
  screen.qso(q, 961, 3);
  screen.window("still to work for DL: 160 80", kRates);
  screen.qso(q, 961, 0);
  screen.window("", kRates);
  const std::string rates = kRates[0] + "\n" + kRates[1] + "\n" + kRates[2] + "\n";
  EXPECT_EQ(out.text, qsoLine(q, 961, 3) + "still to work for DL: 160 80\n" + rates + qsoLine(q, 961, 0) + rates);
}

}  // namespace
}  // namespace norvel::host
