// The entrants of a cross-check as norvel-host reads them: a log's header and QSO lines of
// any contest, their minutes and bands; which of several logs is taken; the contest period.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CrossFixtures.h"
#include "host/contest/EntrantLogs.h"
#include "tests/support/CaseName.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

// Tests what happens to entrants' logs before they are matched. readEntrant turns a file into
// QSOs, header facts and a list of unread lines; chooseEntrants takes such reads and keeps one log
// for a call, noting those left out; contestPeriod finds the contest's 24 hours from the QSO
// minutes. The tests for reading and choosing write small logs under the working directory first,
// while the period test builds its logs in memory.
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The QSO lines are followed directly by END-OF-LOG, so the text passed in has to end with a line
// break.
std::string logOf(const std::string& call, const std::string& contest, const std::string& qsos) {
  return "START-OF-LOG: 3.0\nCONTEST: " + contest + "\nCALLSIGN: " + call + "\nCATEGORY-OPERATOR: SINGLE-OP\n" + qsos +
         "END-OF-LOG:\n";
}

TEST(EntrantRead, HeaderAndQsoLinesAndWhatItCannotRead) {
  write("sm6m.log",
        "START-OF-LOG: 3.0\r\ncallsign: sm6m\r\nCATEGORY-OPERATOR: CHECKLOG\r\nCATEGORY-BAND: ALL\r\nCLAIMED-SCORE: 12\r\n"
        "QSO:  3521 CW 2022-01-09 1015 SM6M          599 001 VG     ES1BH         599 003 TL\r\n"
        "QSO: 10120 CW 2022-01-09 1016 SM6M          599 002 VG     ES1BK         599 004 TA\r\n"
        "QSO:  7010 CW 2022-01-09 1017 SM6M          599 003 VG     ES1BH         599 003\r\n"
        "QSO:  7010 CW 2022-01-09 1oo7 SM6M          599 004 VG     ES1BH         599 003 TL\r\n"
        "QSO:  7010 CW 2022-01-09 1018 SM6M          599 005 VG     oh2bu         599 011 UU 0\r\nEND-OF-LOG:\r\n");
  const EntrantRead read = readEntrant("sm6m.log", false);
  ASSERT_FALSE(read.leftOut) << *read.leftOut;
  EXPECT_EQ(read.entrant.call, "SM6M");
  EXPECT_TRUE(read.entrant.checklog);
  EXPECT_EQ(read.entrant.category, "CHECKLOG ALL");
  EXPECT_EQ(read.entrant.claimedScore, 12);
  const cross::LogInput& log = read.log;
  ASSERT_EQ(log.qsos.size(), 3u);
  EXPECT_EQ(cross::bandNames()[log.qsos[1].band], "30m");
  const cross::QsoInput& q = log.qsos[2];
  EXPECT_EQ(q.line, 10u);
  EXPECT_EQ(cross::bandNames()[q.band], "40m");
  EXPECT_EQ(log.worked(q), "OH2BU");
  EXPECT_EQ(log.sent(q), "599 005 VG");
  // The 0 that ends the line is the transmitter number and must not become part of the received
  // exchange.
  EXPECT_EQ(log.received(q), "599 011 UU");
  // The line is kept as it was written, with its lower-case call but without the carriage return,
  // at the same index as its QSO: unread lines take no place in either list.
  EXPECT_EQ(read.entrant.lines[2], "QSO:  7010 CW 2022-01-09 1018 SM6M          599 005 VG     oh2bu         599 011 UU 0");
  ASSERT_EQ(read.entrant.unread.size(), 2u);
  EXPECT_EQ(read.entrant.unread[0].line, 8u);
  EXPECT_NE(read.entrant.unread[0].why.find("is no transmitter number"), std::string::npos) << read.entrant.unread[0].why;
  EXPECT_EQ(read.entrant.unread[1].line, 9u);
  EXPECT_NE(read.entrant.unread[1].why.find("is not HHMM"), std::string::npos) << read.entrant.unread[1].why;
}

TEST(EntrantRead, MinutesSinceTheEpoch) {
  write("times.log", logOf("ES1BH", "X",
                           "QSO: 3521 CW 1970-01-01 0000 ES1BH 599 1 OH2BU 599 2\n"
                           "QSO: 3521 CW 2022-01-09 0930 ES1BH 599 1 OH2BU 599 2\n"
                           "QSO: 3521 CW 2024-02-28 2359 ES1BH 599 1 OH2BU 599 2\n"
                           "QSO: 3521 CW 2024-02-29 0000 ES1BH 599 1 OH2BU 599 2\n"));
  const EntrantRead read = readEntrant("times.log", false);
  ASSERT_EQ(read.log.qsos.size(), 4u);
  EXPECT_EQ(read.log.qsos[0].minute, 0);
  // 2022-01-09 is day 19001 after 1970-01-01, at 1440 minutes a day, and 09:30 is 9 * 60 + 30 =
  // 570 minutes into it.
  EXPECT_EQ(read.log.qsos[1].minute, 19001 * 1440 + 570);
  // 2024 is a leap year: the last minute of 28 February is followed by 29 February, so the two are
  // one minute apart.
  EXPECT_EQ(read.log.qsos[3].minute - read.log.qsos[2].minute, 1);
}

struct CategoryCase {
  const char* what;
  const char* header;
  const char* category;
  bool checklog;
};

class EntrantCategory : public ::testing::TestWithParam<CategoryCase> {};

// The category is put together from operator, band and power in that order, wherever they stand in
// the header: the third row lists POWER first and still gives SINGLE-OP 80M LOW. The single
// CATEGORY line counts only when those tags are absent.
TEST_P(EntrantCategory, FromTheCategoryLinesOrTheOneOfVersion2) {
  const CategoryCase& row = GetParam();
  write("category.log", std::string("START-OF-LOG: 2.0\nCALLSIGN: ES1BH\n") + row.header +
                            "QSO: 3521 CW 2022-01-09 0930 ES1BH 599 1 OH2BU 599 2\nEND-OF-LOG:\n");
  const EntrantRead read = readEntrant("category.log", false);
  ASSERT_FALSE(read.leftOut) << *read.leftOut;
  EXPECT_EQ(read.entrant.category, row.category);
  EXPECT_EQ(read.entrant.checklog, row.checklog);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, EntrantCategory,
    ::testing::Values(
        CategoryCase{"version 2.0", "CATEGORY: single-op all high\n", "SINGLE-OP ALL HIGH", false},
        CategoryCase{"a 2.0 CHECKLOG", "CATEGORY: CHECKLOG\n", "CHECKLOG", true},
        CategoryCase{"the tags in their order, STATION and TIME left out",
                     "CATEGORY-POWER: LOW\nCATEGORY-STATION: FIXED\nCATEGORY-OPERATOR: SINGLE-OP\n"
                     "CATEGORY-TIME: 6-HOURS\nCATEGORY-BAND: 80M\nCATEGORY: IGNORED\n",
                     "SINGLE-OP 80M LOW", false},
        CategoryCase{"none", "", "", false}),
    testing::ByWhat{});

struct ChoiceCase {
  const char* what;
  std::vector<const char*> contests;  // of the logs a.log, b.log, c.log: each of ES1BH
  // Needs one entry for each contest above, since both are read with the same index. A smaller
  // number means a later file.
  std::vector<int> ageSeconds;        // how long before now each was modified
  EntrantChoice choice;
  const char* taken;  // the file taken, or nothing
  std::size_t leftOut;
};

class EntrantChoices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(EntrantChoices, OneLogForEachCallOfTheContest) {
  const ChoiceCase& row = GetParam();
  const fs::path folder = testing::caseName(row.what);
  fs::create_directories(folder);
  std::vector<EntrantRead> read;
  // Taken once for all files, so that equal ages give exactly equal times and the row for a tie
  // really tests one.
  const auto now = fs::file_time_type::clock::now();
  for (std::size_t i = 0; i < row.contests.size(); ++i) {
    const fs::path file = folder / (std::string(1, static_cast<char>('a' + i)) + ".log");
    write(file, logOf("ES1BH", row.contests[i], "QSO: 3521 CW 2022-01-09 0930 ES1BH 599 1 OH2BU 599 2\n"));
    // Set after writing, because writing the file would move its time to the present.
    fs::last_write_time(file, now - std::chrono::seconds(row.ageSeconds[i]));
    read.push_back(readEntrant(file.string(), false));
    ASSERT_FALSE(read.back().leftOut);
  }
  std::vector<LeftOut> leftOut;
  std::vector<std::string> notes;
  const auto chosen = chooseEntrants(std::move(read), row.choice, leftOut, notes);
  EXPECT_EQ(leftOut.size(), row.leftOut);
  // Where no log may be taken there is no first element to look at, so the test ends here.
  if (*row.taken == '\0') {
    EXPECT_TRUE(chosen.empty());
    return;
  }
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(fs::path(chosen[0].entrant.file).filename(), row.taken);
  for (const LeftOut& l : leftOut) EXPECT_FALSE(l.why.empty()) << l.file;
}

const EntrantChoice kNorvel{"NORVEL WW DX CONTEST", {}, false};

// Contest names match whatever their case and with hyphens for spaces, as the first row shows. In
// the last row b.log is the later file, 10 seconds old against 20, but a.log is taken: logs of
// other contests drop out before the times are compared.
INSTANTIATE_TEST_SUITE_P(
    Logs, EntrantChoices,
    ::testing::Values(
        ChoiceCase{"the later of two", {"NORVEL-WW-DX-CONTEST", "norvel ww dx contest"}, {10, 100}, kNorvel, "a.log", 1},
        ChoiceCase{"as late: the last listed", {"NORVEL WW DX CONTEST", "NORVEL WW DX CONTEST"}, {50, 50}, kNorvel, "b.log", 1},
        ChoiceCase{"three, the middle one latest", {"", "", ""}, {30, 10, 20}, kNorvel, "b.log", 2},
        ChoiceCase{"another contest's left out", {"NRAU-BALTIC-CW"}, {10}, kNorvel, "", 1},
        ChoiceCase{"another contest's taken by name", {"NRAU-BALTIC-CW"}, {10}, {"NORVEL WW DX CONTEST", {"NRAU BALTIC CW"}, false}, "a.log", 0},
        ChoiceCase{"every contest's with --all", {"NRAU-BALTIC-CW", "CQ-WW-SSB"}, {10, 20}, {"NORVEL WW DX CONTEST", {}, true}, "a.log", 1},
        ChoiceCase{"the later one of another contest is not taken", {"NORVEL WW DX CONTEST", "CQ-WW-SSB"}, {20, 10}, kNorvel, "a.log", 1}),
    testing::ByWhat{});

// Only the minutes vary; the other values are the same for each QSO because the period test does
// not look at them.
cross::LogInput logAt(std::vector<std::int32_t> minutes) {
  cross::LogInput log;
  for (std::int32_t m : minutes) log.add(m, 1, 0, "A1A", "599 1", "599 2");
  return log;
}

// An unset time becomes -1, which equals none of the expected times, so a missing start or end
// fails the comparison instead of being read.
UtcSeconds at(const std::optional<COleDateTime>& t) { return t ? utcSecondsFromDayCount(t->dayCount) : -1; }

TEST(ContestPeriod, TheDayFromTheHourThatHoldsTheMostQsosOfAllLogs) {
  constexpr std::int32_t kHour = 60;
  // QSOs in the hours 0, 20, 22, 23, 30, 35 and 40: the day from hour 0 holds four, from
  // hour 20 six, from hour 22 five.
  const std::vector<cross::LogInput> logs = {logAt({0, 20 * kHour, 23 * kHour + 59}),
                                             logAt({22 * kHour, 30 * kHour, 35 * kHour, 40 * kHour + 5})};
  ContestPeriod p = contestPeriod(logs, {});
  EXPECT_EQ(at(p.start), 20 * 3600);
  // 24 hours after the start, so the QSO at 40:05 falls inside and the one at hour 0 does not.
  EXPECT_EQ(at(p.end), 44 * 3600);
  EXPECT_EQ(p.foundAs, "the contest's busiest 24 hours");
  // Of equal hours the earliest.
  p = contestPeriod({logAt({5 * kHour}), logAt({40 * kHour})}, {});
  // The two QSOs are 35 hours apart and no day holds both. The tie goes to hour 5, where the first
  // QSO lies, and not to an earlier empty hour whose day would also hold it.
  EXPECT_EQ(at(p.start), 5 * 3600);
  // As given, whole or in part.
  const ContestPeriod given{hostDateOfSeconds(3600), std::nullopt, ""};
  p = contestPeriod(logs, given);
  EXPECT_EQ(at(p.start), 3600);
  // A start given alone is left as it is: the end is not filled in from the logs, and foundAs
  // stays empty because nothing was searched for.
  EXPECT_FALSE(p.end);
  EXPECT_EQ(p.foundAs, "");
}

}  // namespace
}  // namespace norvel::host
