// A QSO line split by symmetry, whatever the contest's exchange: lines of real logs (copied
// by hand from NRAU-Baltic 2022 entries), other exchanges, and lines that cannot be split.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/log/cabrillo/SymmetricQsoLine.h"
#include "tests/support/CaseName.h"

namespace norvel::host {
namespace {

struct SplitCase {
  const char* what;
  const char* line;
  // Fields joined by '|': frequency mode date time own | sent | worked | received | transmitter.
  const char* fields;
  const char* why;  // a part of the reason, when the line cannot be split
};

std::string joined(const SymmetricQsoLine& s) {
  const auto words = [](auto span) {
    std::string out;
    for (auto w : span) out += (out.empty() ? "" : " ") + std::string(w);
    return out;
  };
  return std::string(s.frequency()) + " " + std::string(s.mode()) + " " + std::string(s.date()) + " " +
         std::string(s.time()) + " " + std::string(s.ownCall()) + "|" + words(s.sent()) + "|" +
         std::string(s.workedCall()) + "|" + words(s.received()) + "|" + std::string(s.transmitter());
}

const SplitCase kCases[] = {
    {"a line of N1MM Logger+",
     "QSO:  3521 CW 2022-01-09 0930 ES1BH         599 001 TL     OH2BU         599 037 UU      ",
     "3521 CW 2022-01-09 0930 ES1BH|599 001 TL|OH2BU|599 037 UU|", ""},
    {"a transmitter number after the received words",
     "QSO:  7000 CW 2022-01-09 0905 SD5M          599 001  UP     LY2XW         599 007  UT     0",
     "7000 CW 2022-01-09 0905 SD5M|599 001 UP|LY2XW|599 007 UT|0", ""},
    {"a serial without zeros and a transmitter",
     "QSO:  3512 CW 2022-01-09 0900 YL3JD         599 001  OE     YL2VW         599 1    RR     0",
     "3512 CW 2022-01-09 0900 YL3JD|599 001 OE|YL2VW|599 1 RR|0", ""},
    {"a tab between the worked call and its report",
     "QSO:  7000 CW 2022-01-09 0902 LY2QT         599  0001 SI     OZ5RU\t599   002 VS    ",
     "7000 CW 2022-01-09 0902 LY2QT|599 0001 SI|OZ5RU|599 002 VS|", ""},
    {"a report copied short, the line end CR LF",
     "QSO:  3538 CW 2022-01-09 1013 ES2RR         599 0105 HR     OH7KC         99   026 PS    \r\n",
     "3538 CW 2022-01-09 1013 ES2RR|599 0105 HR|OH7KC|99 026 PS|", ""},
    {"a contest with a report alone", "QSO: 14000 CW 2023-05-01 1200 DL1ABC 599 OH2BU 579",
     "14000 CW 2023-05-01 1200 DL1ABC|599|OH2BU|579|", ""},
    {"a contest of four words a side, portable calls, small letters in the tag",
     "qso: 28010 PH 2023-05-01 1200 DL1ABC/P 59 12 JO31 DOK OH2BU/M 59 7 KP20 X 1",
     "28010 PH 2023-05-01 1200 DL1ABC/P|59 12 JO31 DOK|OH2BU/M|59 7 KP20 X|1", ""},
    {"a received word missing", "QSO:  3521 CW 2022-01-09 0930 ES1BH 599 001 TL OH2BU 599 037", "",
     "the last, \"037\", is no transmitter number"},
    {"no received words", "QSO:  3521 CW 2022-01-09 0930 ES1BH 599 OH2BU", "", "7 words after \"QSO:\""},
    {"a header line", "CALLSIGN: ES1BH", "", "not a QSO line"},
    {"an empty QSO line", "QSO:", "", "0 words after"},
};

class SymmetricSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SymmetricSplit, FieldsOrWhyNot) {
  const SplitCase& row = GetParam();
  SymmetricQsoLine split;
  const std::string why = split.split(row.line);
  if (*row.why == '\0') {
    ASSERT_EQ(why, "");
    EXPECT_EQ(joined(split), row.fields);
  } else {
    EXPECT_NE(why.find(row.why), std::string::npos) << why;
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, SymmetricSplit, ::testing::ValuesIn(kCases), testing::ByWhat{});

// One object splits line after line: nothing of a longer line is left in a shorter one's fields.
TEST(SymmetricSplit, AnObjectReusedKeepsNothingOfTheLineBefore) {
  SymmetricQsoLine split;
  ASSERT_EQ(split.split(kCases[6].line), "");
  ASSERT_EQ(split.split(kCases[5].line), "");
  EXPECT_EQ(joined(split), kCases[5].fields);
  EXPECT_NE(split.split(kCases[8].line), "");
  ASSERT_EQ(split.split(kCases[0].line), "");
  EXPECT_EQ(joined(split), kCases[0].fields);
}

}  // namespace
}  // namespace norvel::host
