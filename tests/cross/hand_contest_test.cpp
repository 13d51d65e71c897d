// The hand-worked contest (hand/): every QSO's verdict, credit and match, each log's clock
// offset and penalty count, as expected.txt has them.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CrossFixtures.h"
#include "tests/support/FileBytes.h"
#include "host/cross/CrossResult.h"
#include "host/cross/CrossText.h"
#include "tests/support/CaseName.h"
#include "tests/support/PluginPath.h"

namespace norvel::cross {
namespace {

// On one thread and on several: the candidates of the duplicates lie in two logs, which
// different workers gather.
class HandContestThreads : public ::testing::TestWithParam<unsigned> {};

TEST_P(HandContestThreads, EveryQsoHasTheVerdictWorkedOutByHand) {
  const auto logs = handLogs();
  const Expected e = expected();
  ASSERT_EQ(e.qsos.size(), 37u);
  CrossOptions options;
  options.threads = GetParam();
  const CrossResult result = crossCheck(logs, options);
  ASSERT_EQ(result.error, "");
  std::size_t seen = 0;
  for (std::uint32_t log = 0; log < logs.size(); ++log) {
    const LogResult& r = result.logs[log];
    const std::string& call = logs[log].call;
    EXPECT_EQ(r.clockOffset, e.offsets.contains(call) ? e.offsets.at(call) : 0) << call;
    EXPECT_EQ(static_cast<int>(r.penalized), e.penalized.at(call)) << call;
    for (std::uint32_t qso = 0; qso < r.qsos.size(); ++qso) {
      const std::uint32_t line = logs[log].qsos[qso].line;
      const auto found = e.qsos.find({call, line});
      ASSERT_NE(found, e.qsos.end()) << call << " " << line;
      ++seen;
      const QsoVerdict& v = r.qsos[qso];
      const std::string where = call + " line " + std::to_string(line) + ": " + qsoNote(logs, result, bandNames(), log, qso);
      EXPECT_EQ(verdictName(v.verdict), found->second.verdict) << where;
      EXPECT_EQ(v.kept ? "kept" : "removed", found->second.credit) << where;
      const std::string matched = v.matchedLog == kNoQso ? "" : logs[v.matchedLog].call;
      EXPECT_EQ(matched, found->second.matchedCall) << where;
      if (v.matchedLog != kNoQso) {
        EXPECT_EQ(logs[v.matchedLog].qsos[v.matchedQso].line, found->second.matchedLine) << where;
      }
    }
  }
  EXPECT_EQ(seen, e.qsos.size());
}

INSTANTIATE_TEST_SUITE_P(Threads, HandContestThreads, ::testing::Values(1u, 3u, 0u));

// The notes an operator reads, one of each kind that names the other side.
TEST(HandContest, NotesSayWhatTheOtherSideLogged) {
  const auto logs = handLogs();
  const CrossResult result = crossCheck(logs, {});
  ASSERT_EQ(result.error, "");
  const struct {
    const char* call;
    std::uint32_t line;
    const char* note;
  } kNotes[] = {
      {"OH2BU", 6, "you logged ES1BK for ES1BH"},
      {"ES1BH", 5, "OH2BU logged you as ES1BK"},
      {"OH2BU", 7, "you logged 599 003 TL, ES1BH sent 599 002 TL"},
      {"ES1BK", 6, "LY2F logged it on 80m"},
      {"ES1BH", 8, "LY2F logged it 20 minutes earlier"},
      {"OH2BU", 8, "not in SM6M's log"},
      {"ES1BH", 9, "UA1AAA sent no log and is in no other"},
      {"LY2F", 8, "LY5G sent no log"},
  };
  for (const auto& row : kNotes) {
    const std::uint32_t log = logOfCall(logs, row.call);
    EXPECT_EQ(qsoNote(logs, result, bandNames(), log, qsoOfLine(logs[log], row.line)), row.note) << row.call << " " << row.line;
  }
}

struct PolicyCase {
  const char* what;
  CreditPolicy policy;
  const char* call;
  std::uint32_t kept, removed, penalized;
};

class HandContestPolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(HandContestPolicy, CountsFollowThePolicy) {
  const PolicyCase& row = GetParam();
  const auto logs = handLogs();
  CrossOptions options;
  options.credit = row.policy;
  const CrossResult result = crossCheck(logs, options);
  ASSERT_EQ(result.error, "");
  const LogResult& r = result.logs[logOfCall(logs, row.call)];
  EXPECT_EQ(r.kept, row.kept);
  EXPECT_EQ(r.removed, row.removed);
  EXPECT_EQ(r.penalized, row.penalized);
}

// ES1BH: 6 confirmed, a reverse bust and a unique kept; a time mismatch and two duplicates lost.
// OH2BU: 3 confirmed and a not-checkable kept; a bust, a busted exchange, a not-in-log and a duplicate lost.
INSTANTIATE_TEST_SUITE_P(Policies, HandContestPolicy,
                         ::testing::Values(PolicyCase{"uniques kept by default", {}, "ES1BH", 7, 3, 0},
                                           PolicyCase{"uniques removed", {true, 0}, "ES1BH", 6, 4, 0},
                                           PolicyCase{"a penalty counts busts and not-in-log", {false, 2}, "OH2BU", 4, 4, 2}),
                         testing::ByWhat{});

TEST(HandContest, TwoLogsOfOneCallAreRefused) {
  auto logs = handLogs();
  logs.push_back(logs[0]);
  logs.back().file = 9;
  EXPECT_EQ(crossCheck(logs, {}).error, "two logs of ES1BH (files 0 and 9)");
}

}  // namespace
}  // namespace norvel::cross
