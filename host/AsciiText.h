// ASCII letter case and blanks, as callsigns, ADIF names and the country file use them.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace norvel::host {

inline constexpr std::string_view kBlanks = " \t\r\n";

inline std::string upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

inline std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace norvel::host
