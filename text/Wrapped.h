// Text broken at blanks into lines that fit a terminal.
#pragma once

#include <string>

namespace norvel {

// text broken at blanks into lines of at most width (a word longer stands alone), every
// line after the first led by indent; no line end after the last.
inline std::string wrapped(const std::string& text, std::size_t width, const std::string& indent = "") {
  std::string out, line;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t to = text.find(' ', from);
    if (to == std::string::npos) to = text.size();
    const std::string word = text.substr(from, to - from);
    from = to + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line = indent;
    }
    line += (line.empty() || line == indent ? "" : " ") + word;
  }
  return out + line;
}

}  // namespace norvel
