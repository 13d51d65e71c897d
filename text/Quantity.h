// A count with its noun, the noun in the singular for one: "1 QSO", "2 QSOs", "1 country".
#pragma once

#include <string>
#include <string_view>

namespace norvel {

// The plural is the singular with an s unless given.
inline std::string quantity(long long n, std::string_view one, std::string_view many = {}) {
  const std::string number = std::to_string(n) + " ";
  if (n == 1) return number + std::string(one);
  return number + (many.empty() ? std::string(one) + "s" : std::string(many));
}

// The same with a number up to nine in words: "one digit", "two digits".
inline std::string quantityInWords(long long n, std::string_view one, std::string_view many = {}) {
  static constexpr std::string_view kWords[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
  std::string text = quantity(n, one, many);
  if (n >= 0 && n <= 9) text.replace(0, 1, kWords[n]);
  return text;
}

}  // namespace norvel
