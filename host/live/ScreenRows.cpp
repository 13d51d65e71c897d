/*
 * Lays a QSO out as plain text with the byte range of its mark kept beside it, so that paintedRow
 * can cut the row to the screen before colour bytes go in. Lines of text are wrapped by textRows
 * instead, so they take as many rows as they need.
 */
#include "host/live/ScreenRows.h"

#include "api/HostTypes.h"
#include "host/live/LiveLines.h"
#include "host/log/UtcTime.h"
#include "text/VisibleText.h"
#include "text/WordWrap.h"

namespace norvel::host::follow {
namespace {

// Counts screen columns, not bytes; text already too wide comes back whole and pushes what follows
// to the right.
std::string padded(std::string text, std::size_t columns, bool right) {
  const std::size_t has = textColumns(text);
  if (has >= columns) return text;
  return right ? std::string(columns - has, ' ') + text : text + std::string(columns - has, ' ');
}

std::string_view colourOf(Mark mark) { return mark == Mark::kDuplicate ? "\x1b[1;31m" : "\x1b[1;32m"; }

}  // namespace

Row qsoRow(const Qso& q, long long score, long long change) {
  Row row;
  row.mark = q.callStatus == kDuplicate ? Mark::kDuplicate : q.callStatus == kNewMultiplier ? Mark::kMultiplier : Mark::kNone;
  row.text = utcTimeMinute(utcSecondsFromDayCount(q.time.dayCount)) + " " + padded(visibleText(q.call), 12, false) + " " +
             padded(visibleText(q.band), 3, true) + "  ";
  row.markFrom = row.text.size();
  // Four blanks stand in for a missing mark, so the figures after it stay aligned.
  row.text += row.mark == Mark::kDuplicate ? "DUPE" : row.mark == Mark::kMultiplier ? "MULT" : "    ";
  row.markTo = row.text.size();
  const std::string added = signedChange(change);  // "(+3)"
  // Drops the brackets: "(+3)" becomes "+3", then is padded to five columns.
  row.text += padded(added.substr(1, added.size() - 2), 5, true) + "  score " + std::to_string(score);
  if (!q.exchangeValid) row.text += ", exchange rejected";
  if (q.country.empty()) row.text += ", no country";
  return row;
}

std::string paintedRow(const Row& row, std::size_t width, bool colour) {
  const std::string_view text = leadingColumns(row.text, width);
  // A cut that falls inside the mark leaves the row uncoloured, which also keeps the offsets below
  // within the text.
  if (!colour || row.mark == Mark::kNone || text.size() < row.markTo) return std::string(text);
  return std::string(text.substr(0, row.markFrom)) + std::string(colourOf(row.mark)) +
         std::string(text.substr(row.markFrom, row.markTo - row.markFrom)) + "\x1b[0m" +
         std::string(text.substr(row.markTo));
}

std::vector<std::string> textRows(std::string_view line, std::size_t width) {
  std::string shown = tabsExpanded(visibleText(line));
  // A line that fits keeps its layout, its leading blanks too.
  if (textColumns(shown) <= width) return {std::move(shown)};
  return wrappedLines(shown, width, {.indent = 2, .byClause = true, .cutLong = true});
}

}  // namespace norvel::host::follow
