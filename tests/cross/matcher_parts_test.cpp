// The matcher's parts on their own: calls one edit apart, the compared exchange, the median
// that makes a clock offset.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/cross/ClockOffsets.h"
#include "host/cross/ExchangeKey.h"
#include "host/cross/OneEdit.h"

namespace norvel::cross {
namespace {

// True means exactly one edit: a letter changed, dropped or added, or two neighbours swapped.
// Equal calls are zero edits apart and give false, as do DL1ABC/P and DL1ABC, which differ by two
// letters, and ABC and CBA, whose swapped letters are not neighbours.
TEST(OneEdit, DamerauLevenshteinDistanceOne) {
  const struct {
    const char* a;
    const char* b;
    bool apart;
  } kCases[] = {
      {"DL1ABC", "DL1ABD", true},    {"DL1ABC", "DL1AB", true},    {"DL1AB", "DL1ABC", true},
      {"DL1ABC", "DL1BAC", true},    {"DL1ABC", "LD1ABC", true},   {"DL1ABC", "DL1ABCC", true},
      {"DL1ABC", "XDL1ABC", true},   {"DL1ABC/P", "DL1ABC", false}, {"DL1ABC", "DL1ABC", false},
      {"DL1ABC", "DL1BCA", false},   {"DL1ABC", "DL2ABD", false},  {"ES1BH", "ES1BK", true},
      {"", "A", true},               {"AB", "BA", true},           {"ABC", "CBA", false},
  };
  for (const auto& row : kCases) EXPECT_EQ(oneEditApart(row.a, row.b), row.apart) << row.a << " " << row.b;
}

TEST(OneEdit, TheIndexFindsEveryCallOneEditAwayAndNoOther) {
  const std::vector<std::string_view> calls = {"DL1ABC", "DL1ABD", "DL1AB", "DL1BAC", "OH2BU", "DL1ABCD", "DL2ABC", "DL1ABC/P"};
  for (std::string_view call : {"DL1ABC", "DL1ABX", "OH2BU", "DL1AC", "DL1ABC/", "X"}) {
    std::vector<std::uint32_t> want, got;
    // The slow scan gives the reference answer in rising index order, and the vectors are compared
    // as they stand, so near must return that order too. For DL1ABC it is 1, 2, 3, 5, 6: index 0
    // is the call itself and index 7 is two letters longer.
    for (std::uint32_t i = 0; i < calls.size(); ++i)
      if (oneEditApart(call, calls[i])) want.push_back(i);
    OneEditIndex(calls).near(call, got);
    EXPECT_EQ(got, want) << call;
  }
}

// The report argument is a bit mask of words to leave out, the lowest bit for the first word:
// 0b101 drops 599 and DL from "599 14 DL" and leaves "14". A word with a letter in it, such as
// 0A1, is no number and keeps its zeros.
TEST(ExchangeKey, ReportLeftOutNumbersByValueWordsInCapitals) {
  const struct {
    const char* words;
    std::uint32_t report;
    const char* key;
  } kCases[] = {
      {"599 001 TL", 1, "1 TL"},       {"579 1 tl", 1, "1 TL"},      {"599  0105\tHR", 1, "105 HR"},
      {"599 000", 1, "0"},             {"599 001 TL", 0, "599 1 TL"}, {"59 12 JO31 dok", 1, "12 JO31 DOK"},
      {"599 14 DL", 0b101, "14"},     {"", 1, ""},                  {"599", 1, ""},
      {"5NN 007", 1, "7"},             {"599 0A1", 1, "0A1"},
  };
  // One string serves all rows, so exchangeKey has to replace what the row before left in it; the
  // empty row right after "14" would show a leftover.
  std::string key;
  for (const auto& row : kCases) {
    exchangeKey(row.words, row.report, key);
    EXPECT_EQ(key, row.key) << row.words;
  }
}

// With an even count the two middle samples are averaged: -7 and -6 give -6.5 and so -7, while 1
// and 2 give 1.5 and so 2. The row 3, 1, 2 shows that samples may come unsorted.
TEST(ClockOffsets, MedianOfSamplesHalfRoundedAwayFromZero) {
  const struct {
    std::vector<int> samples;
    int median;
  } kCases[] = {
      {{-7, -7, -7, -7, -7}, -7},        {{0, 0, 0, 0, 30}, 0},          {{-7, -7, -7, -6, -6, -6}, -7},
      {{7, 7, 7, 6, 6, 6}, 7},           {{-2, 0, 0, 1, 2, 20, 31, 60}, 2}, {{60, -60, 60, -60, 0, 0}, 0},
      {{3, 1, 2}, 2},
  };
  // Each row is copied, so roundedMedian gets samples it may reorder without changing the table.
  for (auto row : kCases) EXPECT_EQ(roundedMedian(row.samples), row.median);
}

}  // namespace
}  // namespace norvel::cross
