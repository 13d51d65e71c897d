// Text laid out in lines of a width, broken at blanks: the --help text, and what a live run
// shows on a terminal, whose own wrap would break a word anywhere.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/XmlText.h"

namespace norvel {

// The columns text takes: one a character (UTF-8), a tab to the next stop of eight.
inline std::size_t textColumns(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < text.size(); at += nextUtf8(text, at).length) {
    columns = text[at] == '\t' ? (columns / 8 + 1) * 8 : columns + 1;
  }
  return columns;
}

// Each tab of one line made the blanks up to its stop.
inline std::string tabsExpanded(std::string_view line) {
  std::string out;
  std::size_t columns = 0;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t length = nextUtf8(line, at).length;
    if (line[at] == '\t') {
      const std::size_t stop = (columns / 8 + 1) * 8;
      out.append(stop - columns, ' ');
      columns = stop;
    } else {
      out.append(line, at, length);
      ++columns;
    }
    at += length;
  }
  return out;
}

// The longest start of text that takes at most columns columns (no tabs in it).
inline std::string_view leadingColumns(std::string_view text, std::size_t columns) {
  std::size_t at = 0;
  for (std::size_t taken = 0; at < text.size() && taken < columns; ++taken) at += nextUtf8(text, at).length;
  return text.substr(0, at);
}

struct WrapOptions {
  std::size_t indent = 0;  // blanks before each line but the first
  // The words up to one that ends a clause (",", ":") kept on one line where they fit one:
  // "15 new multiplier" stays whole.
  bool byClause = false;
  // A word longer than a line cut at its end (a terminal would wrap it anyway); else it
  // stands alone on a line that is too long.
  bool cutLong = false;
};

// One line of text (no line feed, no tab) broken at its blanks into lines of at most width
// columns, never inside a word but one longer than a line. Runs of blanks inside a line are
// kept, blanks at the start and a last one dropped.
inline std::vector<std::string> wrappedLines(std::string_view text, std::size_t width, WrapOptions options = {}) {
  if (options.indent + 1 >= width) options.indent = 0;
  std::vector<std::string> lines;
  std::string line;
  std::size_t columns = 0, start = 0;  // start: the columns of the line's indent
  const auto newLine = [&] {
    lines.push_back(std::move(line));
    line.assign(options.indent, ' ');
    columns = start = options.indent;
  };
  const auto fits = [&](std::size_t more) { return columns == start || columns + 1 + more <= width; };
  const auto put = [&](std::string_view word) {
    std::size_t wordColumns = textColumns(word);
    if (!fits(wordColumns)) newLine();
    if (columns != start) {
      line += ' ';
      ++columns;
    }
    while (options.cutLong && columns + wordColumns > width) {
      const std::string_view head = leadingColumns(word, width - columns);
      line += head;
      word.remove_prefix(head.size());
      wordColumns -= width - columns;
      newLine();
    }
    line += word;
    columns += wordColumns;
  };
  std::vector<std::string_view> words;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t to = std::min(text.find(' ', from), text.size());
    words.push_back(text.substr(from, to - from));
    from = to + 1;
  }
  for (std::size_t first = 0; first < words.size();) {
    std::size_t last = first;  // the clause: words[first..last]
    if (options.byClause) {
      while (last + 1 < words.size() && !words[last].empty() && words[last].back() != ',' && words[last].back() != ':')
        ++last;
    }
    const std::string_view clause(words[first].data(),
                                  static_cast<std::size_t>(words[last].data() + words[last].size() - words[first].data()));
    const std::size_t clauseColumns = textColumns(clause);
    const auto room = [&] { return columns + (columns == start ? 0 : 1) + clauseColumns <= width; };
    if (last > first && !room() && start + clauseColumns <= width) newLine();
    if (last > first && room()) {
      put(clause);
    } else {
      for (std::size_t w = first; w <= last; ++w) put(words[w]);
    }
    first = last + 1;
  }
  if (columns > start || lines.empty()) lines.push_back(std::move(line));
  return lines;
}

// The lines of wrappedLines joined: no line end after the last.
inline std::string wrapped(std::string_view text, std::size_t width, WrapOptions options = {}) {
  const std::vector<std::string> lines = wrappedLines(text, width, options);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i == 0 ? "" : "\n") + lines[i];
  return out;
}

}  // namespace norvel
