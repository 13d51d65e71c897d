// The rows of the live screen: a QSO on one, what it was worth marked so that it stands out
// with colour and without, and the run's other lines broken at words to the screen's width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/log/QsoList.h"

namespace norvel::host::follow {

enum class Mark { kNone, kDuplicate, kMultiplier };

struct Row {
  std::string text;  // visible: whatever came from outside in it is shown as \xHH
  Mark mark = Mark::kNone;
  std::size_t markFrom = 0, markTo = 0;  // the mark's bytes in text
};

// "12:34 HA5JJB       10  MULT   +3  score 35": time, call, band, DUPE or MULT, what the
// QSO added and the score after it, then what else is wrong with it ("exchange rejected").
Row qsoRow(const Qso& q, long long score, long long change);

// The row as the terminal gets it: cut to width columns, its mark in colour when asked for.
std::string paintedRow(const Row& row, std::size_t width, bool colour);

// One line of the run's text (no line feed) made visible and broken at words into rows of
// at most width columns, the rows after the first indented.
std::vector<std::string> textRows(std::string_view line, std::size_t width);

}  // namespace norvel::host::follow
