// Small text operations shared by every layer. Letter case is ASCII only, whatever the
// locale: callsigns, settings names and Windows device names are ASCII, and a byte above
// 127 compares as it is.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace norvel {

// What trimming drops unless told otherwise: the blanks of a line and its end.
inline constexpr std::string_view kBlanks = " \t\r\n";
// Everything the C library counts as white space.
inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

inline constexpr char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline constexpr char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

inline std::string asciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiUpper(c);
  return out;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiLower(x) == asciiLower(y);
         });
}

// s without the leading and trailing bytes found in blanks. Most texts have nothing to
// trim: this looks at their two ends against the few blanks, with no search of its own.
inline std::string_view trimmed(std::string_view s, std::string_view blanks = kBlanks) {
  const auto blank = [blanks](char c) { return std::find(blanks.begin(), blanks.end(), c) != blanks.end(); };
  std::size_t first = 0, end = s.size();
  while (first < end && blank(s[first])) ++first;
  if (first == end) return {};
  while (blank(s[end - 1])) --end;
  return s.substr(first, end - first);
}

// Every occurrence of find in source replaced by replacement, scanning left to right;
// what a replacement inserts is not scanned again. An empty find changes nothing.
inline std::string ReplaceAll(std::string_view source, std::string_view find, std::string_view replacement) {
  if (find.empty() || find == replacement) return std::string(source);
  std::string out;
  out.reserve(source.size());
  std::size_t from = 0;
  for (std::size_t at = source.find(find); at != std::string_view::npos; at = source.find(find, from)) {
    out.append(source, from, at - from).append(replacement);
    from = at + find.size();
  }
  out.append(source, from);
  return out;
}

// The code point c appended to out as UTF-8.
inline void appendUtf8(std::string& out, char32_t c) {
  auto byte = [&out](std::uint32_t b) { out.push_back(static_cast<char>(b)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

}  // namespace norvel
