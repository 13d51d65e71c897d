// A Cabrillo line ends at CR, at LF or at both, whichever way a robot splits it, so no
// text printed inside a line may hold either.
#pragma once

#include <cstddef>

namespace norvel {

// Each run of CR and LF in the size bytes at text becomes one blank, in place; the new size.
inline std::size_t joinLineBreaks(char* text, std::size_t size) {
  std::size_t kept = 0;
  bool inBreak = false;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = text[i];
    const bool lineBreak = c == '\r' || c == '\n';
    if (!lineBreak || !inBreak) text[kept++] = lineBreak ? ' ' : c;
    inBreak = lineBreak;
  }
  return kept;
}

}  // namespace norvel
