/*
 * Splits an exchange at blanks, skips the words a bit mask picks and normalises the rest, so that
 * two exchanges can be compared as plain strings.
 */
#include "host/cross/ExchangeKey.h"

#include <algorithm>
#include <cstddef>

#include "text/Text.h"

namespace norvel::cross {

namespace {

bool allDigits(std::string_view word) {
  return std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void exchangeKey(std::string_view words, std::uint32_t reportWords, std::string& out) {
  out.clear();
  std::size_t index = 0, at = 0;
  while (true) {
    at = words.find_first_not_of(kWhiteSpace, at);
    if (at == std::string_view::npos) return;
    const std::size_t end = std::min(words.find_first_of(kWhiteSpace, at), words.size());
    std::string_view word = words.substr(at, end - at);
    at = end;
    // The bound is tested first because shifting 32 bits by 32 or more is undefined; words from
    // index 32 on are kept.
    if (index < 32 && (reportWords >> index & 1u) != 0) {
      ++index;
      continue;
    }
    ++index;
    if (!out.empty()) out += ' ';
    if (allDigits(word)) {
      // Digits stay text, so long numbers cannot overflow: "007" gives "7", "000" gives "0".
      const std::size_t nonZero = word.find_first_not_of('0');
      out += nonZero == std::string_view::npos ? std::string_view("0") : word.substr(nonZero);
    } else {
      for (char c : word) out += asciiUpper(c);
    }
  }
}

}  // namespace norvel::cross
