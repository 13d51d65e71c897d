// The matcher's parts on their own: calls one edit apart, the compared exchange, the median
// that makes a clock offset, and the reader's minutes and bands.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/cross/ClockOffsets.h"
#include "host/cross/CrossBands.h"
#include "host/cross/CrossLogReader.h"
#include "host/cross/ExchangeKey.h"
#include "host/cross/OneEdit.h"

namespace norvel::cross {
namespace {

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
    for (std::uint32_t i = 0; i < calls.size(); ++i)
      if (oneEditApart(call, calls[i])) want.push_back(i);
    OneEditIndex(calls).near(call, got);
    EXPECT_EQ(got, want) << call;
  }
}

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
  std::string key;
  for (const auto& row : kCases) {
    exchangeKey(row.words, row.report, key);
    EXPECT_EQ(key, row.key) << row.words;
  }
}

TEST(ClockOffsets, MedianOfSamplesHalfRoundedAwayFromZero) {
  const struct {
    std::vector<int> samples;
    int median;
  } kCases[] = {
      {{-7, -7, -7, -7, -7}, -7},        {{0, 0, 0, 0, 30}, 0},          {{-7, -7, -7, -6, -6, -6}, -7},
      {{7, 7, 7, 6, 6, 6}, 7},           {{-2, 0, 0, 1, 2, 20, 31, 60}, 2}, {{60, -60, 60, -60, 0, 0}, 0},
      {{3, 1, 2}, 2},
  };
  for (auto row : kCases) EXPECT_EQ(roundedMedian(row.samples), row.median);
}

TEST(CrossLogReader, MinutesSinceTheEpochAndBands) {
  std::int32_t minute = 0;
  ASSERT_TRUE(cabrilloMinute("1970-01-01", "0000", minute));
  EXPECT_EQ(minute, 0);
  ASSERT_TRUE(cabrilloMinute("2022-01-09", "0930", minute));
  EXPECT_EQ(minute, 19001 * 1440 + 570);
  std::int32_t before = 0;
  ASSERT_TRUE(cabrilloMinute("2024-02-28", "2359", before));
  ASSERT_TRUE(cabrilloMinute("2024-02-29", "0000", minute));
  EXPECT_EQ(minute - before, 1);
  for (const char* bad : {"2022-13-01", "2022-01-9", "20220109"}) EXPECT_FALSE(cabrilloMinute(bad, "0930", minute)) << bad;
  for (const char* bad : {"930", "2400", "09:3"}) EXPECT_FALSE(cabrilloMinute("2022-01-09", bad, minute)) << bad;
  EXPECT_EQ(kBands[bandOfKhz(1838)].name, "160m");
  EXPECT_EQ(kBands[bandOfKhz(28120)].name, "10m");
  EXPECT_EQ(kBands[bandOfKhz(50)].name, "6m");
  EXPECT_EQ(bandOfKhz(10120), -1);
}

TEST(CrossLogReader, HeaderAndQsoLinesAndWhatItCannotRead) {
  const ReadLog read = readCabrilloLog(
      "START-OF-LOG: 3.0\r\ncallsign: sm6m\r\nCATEGORY-OPERATOR: CHECKLOG\r\nCATEGORY-BAND: ALL\r\n"
      "QSO:  3521 CW 2022-01-09 1015 SM6M          599 001 VG     ES1BH         599 003 TL\r\n"
      "QSO: 10120 CW 2022-01-09 1016 SM6M          599 002 VG     ES1BK         599 004 TA\r\n"
      "QSO:  7010 CW 2022-01-09 1017 SM6M          599 003 VG     ES1BH         599 003\r\n"
      "QSO:  7010 CW 2022-01-09 1oo7 SM6M          599 004 VG     ES1BH         599 003 TL\r\n"
      "QSO:  7010 CW 2022-01-09 1018 SM6M          599 005 VG     oh2bu         599 011 UU 0\r\nEND-OF-LOG:\r\n",
      3);
  EXPECT_EQ(read.log.call, "SM6M");
  EXPECT_TRUE(read.log.checklog);
  EXPECT_EQ(read.log.category, "CHECKLOG ALL");
  ASSERT_EQ(read.log.qsos.size(), 2u);
  const QsoInput& q = read.log.qsos[1];
  EXPECT_EQ(q.line, 9u);
  EXPECT_EQ(kBands[q.band].name, "40m");
  EXPECT_EQ(read.log.worked(q), "oh2bu");
  EXPECT_EQ(read.log.sent(q), "599 005 VG");
  EXPECT_EQ(read.log.received(q), "599 011 UU");
  ASSERT_EQ(read.unread.size(), 3u);
  EXPECT_EQ(read.unread[0].line, 6u);
  EXPECT_EQ(read.unread[0].why, "frequency 10120 is on no contest band");
  EXPECT_EQ(read.unread[1].line, 7u);
  EXPECT_EQ(read.unread[2].why, "no date and time in \"2022-01-09 1oo7\"");
}

}  // namespace
}  // namespace norvel::cross
