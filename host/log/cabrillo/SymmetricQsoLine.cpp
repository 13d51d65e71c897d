/*
 * Splits a QSO line without knowing its contest: after four fixed words, the rest must halve into
 * a call and k words for each side. split() takes off the tag and splitWords() does the work. The
 * words are views into the caller's line, and the accessors index them unchecked, so read them
 * only after an empty return.
 */
#include "host/log/cabrillo/SymmetricQsoLine.h"

#include <algorithm>
#include <array>

#include "text/Text.h"

namespace norvel::host {

namespace {

constexpr std::string_view kTag = "QSO:";
// Frequency, mode, date, time, then both calls and at least one word each side.
constexpr std::size_t kFewestWords = 8;

// kWhiteSpace, as one look-up a byte.
bool white(char c) {
  // Indexed by unsigned char, since a plain char from 0x80 up may be negative.
  static constexpr auto kTable = [] {
    std::array<bool, 256> table{};
    for (const char w : kWhiteSpace) table[static_cast<unsigned char>(w)] = true;
    return table;
  }();
  return kTable[static_cast<unsigned char>(c)];
}

bool transmitterNumber(std::string_view word) {
  return word.size() <= 2 && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string SymmetricQsoLine::split(std::string_view line) {
  line = trimmed(line, kWhiteSpace);
  if (line.size() < kTag.size() || !equalsIgnoringAsciiCase(line.substr(0, kTag.size()), kTag)) {
    // Drops the fields of an earlier line, as the object is reused.
    words_.clear();
    k_ = 0;
    transmitter_ = {};
    return "not a QSO line (no \"QSO:\" at its start)";
  }
  return splitWords(line.substr(kTag.size()));
}

std::string SymmetricQsoLine::splitWords(std::string_view line) {
  words_.clear();
  k_ = 0;
  transmitter_ = {};
  // A line may run to any length: past the most words a line has, they are only counted.
  std::size_t n = 0;
  for (std::size_t at = 0; at < line.size();) {
    if (white(line[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < line.size() && !white(line[end])) ++end;
    if (++n <= kMostWords) words_.push_back(line.substr(at, end - at));
    at = end;
  }
  if (n > kMostWords) return std::to_string(n) + " words after \"QSO:\": more than any contest's QSO line has";
  if (n < kFewestWords)
    return std::to_string(n) + " words after \"QSO:\": a line needs at least " + std::to_string(kFewestWords) +
           " (frequency, mode, date, time, both calls and a word of exchange each side)";
  // Cannot wrap, as n is at least 8 here. Ten words leave 6, so k is 2; eleven leave 7, and a last
  // word "0" is taken off as the transmitter, giving k = 2 again. With an even count the last word
  // is exchange, even if it is a number.
  std::size_t afterTime = n - 4;
  if (afterTime % 2 == 1) {
    if (!transmitterNumber(words_.back()))
      return "an odd count of words after the time (" + std::to_string(afterTime) + "), and the last, \"" +
             std::string(words_.back().substr(0, 24)) + "\", is no transmitter number: the sides differ";
    transmitter_ = words_.back();
    --afterTime;
  }
  k_ = (afterTime - 2) / 2;
  return {};
}

}  // namespace norvel::host
