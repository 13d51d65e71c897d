// What one line of the settings file can carry. Both stores refuse a key or value that
// would start a new line or end the text early, rather than store it altered.
#pragma once

#include <string>
#include <string_view>

namespace norvel::settings_line {

// Longest value a read returns, as the profile service's buffer less its terminator.
inline constexpr std::size_t kReadBufferSize = 10000;

inline constexpr std::string_view kBlanks = " \t";
inline bool isBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }

inline bool fitsOnOneLine(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// A key that reads back as itself: a later read trims blanks, splits at the first '=',
// and takes a line opening with '[' as a heading and one opening with ';' or '#' as a comment.
inline bool isPlainKey(std::string_view key) {
  return !key.empty() && fitsOnOneLine(key) && key.find('=') == std::string_view::npos && !isBlank(key.front()) &&
         !isBlank(key.back()) && key.front() != '[' && key.front() != ';' && key.front() != '#';
}

// A read drops one pair of matching quotes around a stored value, as the Windows profile
// service does; a value with such a pair of its own is stored with another, so that it
// comes back as written.
inline bool hasOwnQuotes(std::string_view value) {
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}
inline std::string storedForm(std::string_view value) {
  return hasOwnQuotes(value) ? '"' + std::string(value) + '"' : std::string(value);
}
inline std::string_view readForm(std::string_view stored) {
  return hasOwnQuotes(stored) ? stored.substr(1, stored.size() - 2) : stored;
}

// A default comes back without trailing spaces, as the Windows profile service gives it.
inline std::string_view defaultForm(std::string_view fallback) {
  while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
  return fallback;
}

}  // namespace norvel::settings_line
