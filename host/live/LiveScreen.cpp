// The screen is drawn with the few VT100 sequences every terminal but a dumb one knows:
// the cursor moved, a line cleared, a scroll region set above the window. Each change goes
// to the terminal as one write, which ends with the cursor back in the typed line.
#include "host/live/LiveScreen.h"

#include <algorithm>

#include "host/live/LiveLines.h"
#include "text/VisibleText.h"
#include "text/WordWrap.h"

namespace norvel::host::follow {
namespace {

constexpr std::size_t kKeptRows = 1000;  // for a repaint: more than a screen holds
constexpr int kQsosPerWindow = 10;       // without cursor motions
constexpr std::string_view kPrompt = "call> ";
constexpr std::string_view kClearLine = "\x1b[2K", kHide = "\x1b[?25l", kShow = "\x1b[?25h";

std::string at(int row, int column) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t to = std::min(text.find('\n', from), text.size());
    lines.push_back(text.substr(from, to - from));
    from = to + 1;
  }
  return lines;
}

}  // namespace

std::string_view LiveScreen::resetBytes() { return "\x1b[0m\x1b[?25h\x1b[r\x1b[999;1H\r\n"; }

LiveScreen::LiveScreen(Layout layout, TerminalSize size, Write write)
    : layout_(layout), size_(size), write_(std::move(write)) {
  if (!layout_.can.cursor) return;
  // What the screen showed goes up into the terminal's history, out of the window's way.
  write_(at(size_.rows, 1) + std::string(static_cast<std::size_t>(size_.rows), '\n') + repainted());
}

LiveScreen::Geometry LiveScreen::geometry() const {
  Geometry g;
  g.input = layout_.input && size_.rows >= 2;
  const int wanted = layout_.verbose ? (g.input ? 1 : 0) : 1 + (layout_.mults ? 1 : 0) + (layout_.rates ? 3 : 0);
  g.windowRows = std::clamp(wanted, 0, std::max(0, size_.rows - (g.input ? 1 : 0) - 1));
  g.scrollRows = size_.rows - g.windowRows - (g.input ? 1 : 0);
  return g;
}

std::vector<std::string> LiveScreen::rowsOf(const Item& item) const {
  if (item.text) return textRows(item.row.text, width());
  return {paintedRow(item.row, width(), layout_.can.colour)};
}

// A rule, then the bands still to work and the rates; on a short screen the last of them.
std::vector<std::string> LiveScreen::windowRows() const {
  std::vector<std::string> lines;
  if (layout_.mults && !layout_.verbose) lines.push_back(missing_);
  if (layout_.rates && !layout_.verbose) {
    for (std::size_t i = 0; i < 3; ++i) lines.push_back(i < rates_.size() ? rates_[i] : "");
  }
  std::vector<std::string> rows;
  const std::string rule(width(), '-');
  rows.push_back(layout_.can.colour ? "\x1b[2m" + rule + "\x1b[0m" : rule);
  for (const std::string& line : lines) {
    rows.push_back(wrappedLines(visibleText(line), width(), {.cutLong = true}).front());
  }
  const auto shown = static_cast<std::size_t>(geometry().windowRows);
  rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(std::min(shown, rows.size())));
  return rows;
}

void LiveScreen::scroll(std::string& frame, const std::vector<std::string>& rows) {
  const int bottom = geometry().scrollRows;
  for (const std::string& row : rows) {
    if (used_ < bottom) {
      frame += at(++used_, 1) + row;
    } else {
      frame += at(bottom, 1) + "\n" + row;  // a line feed at the region's foot scrolls it alone
    }
  }
}

void LiveScreen::drawWindow(std::string& frame) const {
  const Geometry g = geometry();
  const std::vector<std::string> rows = windowRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    frame += at(g.scrollRows + 1 + static_cast<int>(i), 1) + std::string(kClearLine) + rows[i];
  }
}

// The cursor back at the end of the typed line, the line drawn anew; hidden without one.
void LiveScreen::park(std::string& frame) const {
  if (!geometry().input) {
    frame += kHide;
    return;
  }
  const std::string typed = visibleText(typed_.text());
  const std::size_t room = width() > kPrompt.size() + 1 ? width() - kPrompt.size() - 1 : 0;
  const std::size_t columns = textColumns(typed);
  std::string_view shown = typed;
  if (columns > room) shown.remove_prefix(leadingColumns(shown, columns - room).size());
  frame += at(size_.rows, 1) + std::string(kClearLine) + std::string(kPrompt) + std::string(shown) + std::string(kShow);
}

std::string LiveScreen::repainted() {
  const Geometry g = geometry();
  std::string frame = std::string(kHide) + "\x1b[r\x1b[H\x1b[2J\x1b[1;" + std::to_string(g.scrollRows) + "r";
  std::vector<std::string> rows;
  for (auto item = history_.rbegin(); item != history_.rend() && rows.size() < static_cast<std::size_t>(g.scrollRows);
       ++item) {
    std::vector<std::string> more = rowsOf(*item);
    rows.insert(rows.end(), more.rbegin(), more.rend());
  }
  rows.resize(std::min(rows.size(), static_cast<std::size_t>(g.scrollRows)));
  std::reverse(rows.begin(), rows.end());
  used_ = 0;
  scroll(frame, rows);
  drawWindow(frame);
  park(frame);
  return frame;
}

void LiveScreen::show(const std::vector<Item>& items) {
  std::string frame;
  if (drawn()) frame += kHide;
  for (const Item& item : items) {
    const std::vector<std::string> rows = rowsOf(item);
    if (drawn()) {
      history_.push_back(item);
      if (history_.size() > kKeptRows) history_.pop_front();
      scroll(frame, rows);
    } else {
      for (const std::string& row : rows) frame += row + "\n";
    }
  }
  if (drawn()) park(frame);
  write_(frame);
}

void LiveScreen::showText(std::string_view lines) {
  std::vector<Item> items;
  for (const std::string_view line : linesOf(lines)) items.push_back({{std::string(line)}, true});
  if (!items.empty()) show(items);
}

void LiveScreen::text(std::string_view lines) {
  std::lock_guard hold(mutex_);
  showText(lines);
}

void LiveScreen::qso(const Qso& q, long long score, long long change) {
  std::lock_guard hold(mutex_);
  if (layout_.verbose) {
    showText(qsoLine(q, score, change));
    return;
  }
  show({{qsoRow(q, score, change), false}});
  ++qsosSinceWindow_;
}

void LiveScreen::window(std::string_view missing, const std::vector<std::string>& rates) {
  std::lock_guard hold(mutex_);
  if (layout_.verbose) {
    // As the plain run prints them after the QSO's line.
    std::string lines = missing.empty() ? "" : std::string(missing) + "\n";
    for (const std::string& line : rates) lines += line + "\n";
    showText(lines);
    return;
  }
  if (!missing.empty()) missing_ = missing;
  rates_ = rates;
  if (drawn()) {
    std::string frame(kHide);
    drawWindow(frame);
    park(frame);
    write_(frame);
  } else if (!windowShown_ || qsosSinceWindow_ >= kQsosPerWindow) {
    std::string lines = missing_.empty() || !layout_.mults ? "" : missing_ + "\n";
    for (const std::string& line : rates_) lines += line + "\n";
    showText(lines);
    windowShown_ = true;
    qsosSinceWindow_ = 0;
  }
}

TypedLine::Entered LiveScreen::keys(std::string_view bytes) {
  std::lock_guard hold(mutex_);
  TypedLine::Entered entered = typed_.feed(bytes);
  if (drawn()) {
    std::string frame;
    park(frame);
    write_(frame);
  }
  return entered;
}

void LiveScreen::resize(TerminalSize size) {
  std::lock_guard hold(mutex_);
  size_ = size;
  if (drawn()) write_(repainted());
}

void LiveScreen::close() {
  std::lock_guard hold(mutex_);
  if (drawn()) write_("\x1b[0m\x1b[r" + at(used_ + 1, 1) + "\x1b[J" + std::string(kShow));
  open_ = false;
}

}  // namespace norvel::host::follow
