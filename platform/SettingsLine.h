// What one line of the settings file can carry. Both stores refuse a key or value that
// would start a new line or end the text early, rather than store it altered.
#pragma once

#include <string_view>

namespace norvel::settings_line {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

inline bool fitsOnOneLine(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// A key that reads back as itself: a later read trims blanks, splits at the first '=',
// and takes a line opening with '[' as a heading and one opening with ';' or '#' as a comment.
inline bool isPlainKey(std::string_view key) {
  return !key.empty() && fitsOnOneLine(key) && key.find('=') == std::string_view::npos && !isBlank(key.front()) &&
         !isBlank(key.back()) && key.front() != '[' && key.front() != ';' && key.front() != '#';
}

}  // namespace norvel::settings_line
