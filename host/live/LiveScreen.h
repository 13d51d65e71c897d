// A live run on a terminal: a row per QSO scrolling above, the score window below them
// redrawn in place, and at the bottom the call being typed, which no redraw erases. A
// terminal that cannot move the cursor (TERM=dumb) gets the rows one after another and the
// score window every few QSOs instead. Safe to call from the run and the terminal's reader
// at once.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/live/ScreenRows.h"
#include "host/live/TypedLine.h"
#include "host/log/QsoList.h"
#include "host/os/Terminal.h"

namespace norvel::host::follow {

class LiveScreen {
 public:
  struct Layout {
    bool verbose = false;               // each QSO's full lines, as in a file; no window below
    bool mults = false, rates = false;  // the window's lines: the bands still to work, the rates
    bool input = false;                 // a line for the call being typed
    TerminalAbilities can = {};
  };
  using Write = std::function<void(std::string_view)>;  // the program's own bytes to the terminal

  LiveScreen(Layout layout, TerminalSize size, Write write);

  // The run's other lines (summaries, notes, answers to typed calls), broken at words.
  void text(std::string_view lines);
  void qso(const Qso& q, long long score, long long change);
  // The window after a QSO or a rescore: the bands its country still lacks (empty: as
  // before), and the rate, now and projection lines.
  void window(std::string_view missing, const std::vector<std::string>& rates);
  TypedLine::Entered keys(std::string_view bytes);
  void resize(TerminalSize size);
  // The screen taken down: what follows comes as lines below the last row, and the cursor
  // is where a shell's prompt would be.
  void close();

  // What puts the terminal back if the program leaves before close(): fixed, for a signal's.
  static std::string_view resetBytes();

 private:
  struct Geometry {
    int scrollRows = 0, windowRows = 0;
    bool input = false;
  };
  struct Item {
    Row row;
    bool text = false;  // a line of text, broken at words; else a QSO's row, cut
  };
  Geometry geometry() const;
  bool drawn() const { return open_ && layout_.can.cursor; }
  std::size_t width() const { return static_cast<std::size_t>(size_.columns); }
  std::vector<std::string> rowsOf(const Item& item) const;
  std::vector<std::string> windowRows() const;
  void scroll(std::string& frame, const std::vector<std::string>& rows);
  void drawWindow(std::string& frame) const;
  void park(std::string& frame) const;
  std::string repainted();
  void show(const std::vector<Item>& items);
  void showText(std::string_view lines);

  Layout layout_;
  TerminalSize size_;
  Write write_;
  mutable std::mutex mutex_;
  bool open_ = true;
  std::deque<Item> history_;  // the last rows, for a repaint: each a QSO's or a line of text
  int used_ = 0;             // rows of the scroll area written, from its top
  std::string missing_;
  std::vector<std::string> rates_;
  int qsosSinceWindow_ = 0;  // without cursor motions: the window is printed now and then
  bool windowShown_ = false;
  TypedLine typed_;
};

}  // namespace norvel::host::follow
