// Following a log as a logger writes it: complete records, the kind of change, and a log
// written in steps as loggers and editors do, watched by notification and by polling.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "host/log/adif/AdifReader.h"
#include "host/live/LogFollower.h"
#include "tests/support/AdifRecords.h"
#include "tests/support/CaseName.h"

namespace norvel::host::follow {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

struct CompleteCase {
  const char* what;
  const char* adif;
  std::size_t complete;  // bytes up to the last end of record
};

class CompleteRecords : public ::testing::TestWithParam<CompleteCase> {};

// Where the reader itself, reading a growing log, sees the last record end.
std::size_t readersEnd(std::string_view adif) {
  const std::size_t end = testing::readAdif(adif, {.growing = true}, [](const AdifRecordView&) {}).recordsEnd;
  return end == 0 ? 0 : std::min(adif.find_first_not_of(" \t\r\n", end), adif.size());
}

TEST_P(CompleteRecords, EndAtTheLastEndOfRecord) {
  EXPECT_EQ(completeRecordsLength(GetParam().adif), GetParam().complete);
  EXPECT_EQ(readersEnd(GetParam().adif), GetParam().complete) << "as the reader reads it";
}

// A text that grows byte by byte, or in two parts cut anywhere, ends its records where the
// whole text does: reading on from where the last look stopped loses nothing.
TEST_P(CompleteRecords, EndAlikeWhenTheTextGrowsInParts) {
  const std::string_view whole = GetParam().adif;
  RecordEnds byteByByte;
  std::size_t end = 0;
  for (std::size_t n = 0; n <= whole.size(); ++n) end = byteByByte.scan(whole.substr(0, n));
  EXPECT_EQ(end == 0 ? 0 : std::min(whole.find_first_not_of(" \t\r\n", end), whole.size()), GetParam().complete);
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    RecordEnds twoParts;
    twoParts.scan(whole.substr(0, cut));
    const std::size_t last = twoParts.scan(whole);
    EXPECT_EQ(last == 0 ? 0 : std::min(whole.find_first_not_of(" \t\r\n", last), whole.size()), GetParam().complete)
        << "cut at " << cut;
  }
}

// A text read whole is read from its last certain end of record on: at every length it ends
// its records where a reading from the start does, and reads on from there alike.
TEST_P(CompleteRecords, EndAlikeWhenReadWholeFromTheLastCertainEnd) {
  const std::string_view whole = GetParam().adif;
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    const std::string_view part = whole.substr(0, cut);
    const std::size_t fromStart = RecordEnds().scan(part);
    RecordEnds readOn;
    const std::size_t complete = readOn.startOn(part);
    EXPECT_EQ(complete, fromStart == 0 ? 0 : std::min(part.find_first_not_of(" \t\r\n", fromStart), part.size()))
        << "cut at " << cut;
    const std::size_t last = readOn.scan(whole.substr(complete));
    EXPECT_EQ(last == 0 ? fromStart : complete + last, RecordEnds().scan(whole)) << "read on after a cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, CompleteRecords,
    ::testing::Values(CompleteCase{"empty", "", 0}, CompleteCase{"header only", "log\n<EOH>\n", 0},
                      CompleteCase{"one record with its line end", "<EOH><CALL:4>DL1A<EOR>\r\n", 24},
                      CompleteCase{"lower case", "<eoh><call:4>DL1A<eor>", 22},
                      CompleteCase{"mixed case", "<CALL:4>DL1A<EoR>", 17},
                      CompleteCase{"second record without its end", "<CALL:4>DL1A<EOR>\n<CALL:4>DL2B", 18},
                      CompleteCase{"tag cut short", "<CALL:4>DL1A<EOR> <CALL:4>DL2B<EO", 18},
                      CompleteCase{"data cut short", "<CALL:4>DL1A<EOR><COMMENT:20>half", 17},
                      CompleteCase{"end of record inside a field", "<COMMENT:5><eor><EOR>", 21},
                      CompleteCase{"end of record inside data still being written", "<COMMENT:12>says <eor>", 0},
                      CompleteCase{"type indicator", "<QSO_DATE:8:D>20240217<EOR>", 27},
                      CompleteCase{"angle bracket in the header", "made <by> hand <EOH><CALL:1>K<EOR>", 34},
                      CompleteCase{"run of opened tags", "<CALL:1>K<EOR>\n<x:<x:<x:<x:<x:<x:", 15},
                      CompleteCase{"run of opened tags closed at last", "<x<x<<<x<EOR>", 13},
                      CompleteCase{"tag opened inside a tag", "<x:<x:<<<x:<EOR>", 16},
                      CompleteCase{"opened tags before a field", "<<<<CALL:1>K<EOR>", 17},
                      CompleteCase{"length too long, nothing after it yet", "<CALL:99999999999999999999999>K<EOR>", 0},
                      CompleteCase{"length that takes in the next record", "<CALL:99>K<EOR>\n<CALL:1>L<EOR>", 30},
                      CompleteCase{"end of record and a tag inside a field, a record after it",
                                   "<CALL:1>K<COMMENT:30>x <EOR> <CALL:1>L<EOR>\n<CALL:1>M<EOR>\n<CALL:1>N", 59},
                      CompleteCase{"field that ends where an end of record starts",
                                   "<CALL:1>K<COMMENT:2><<<EOR>\n<CALL:1>L<eor>\n", 43},
                      CompleteCase{"end of record followed by no tag",
                                   "<CALL:1>K<EOR>\n<CALL:1>L<EOR> x <CALL:1>M<EOR>", 46},
                      CompleteCase{"opened tags before an end of record", "<CALL:1>K<<EOR>\n<CALL:1>L<EOR>", 30},
                      // What follows an end of record inside a value decides it: not written yet.
                      CompleteCase{"end of record ending a value at the end", "<CALL:1>K<EOR>\n<COMMENT:5><EOR>", 15},
                      CompleteCase{"end of record cut short inside a value", "<CALL:1>K<EOR>\n<COMMENT:3><EO", 15},
                      CompleteCase{"end of record inside a value before a last '<'",
                                   "<CALL:1>K<EOR>\n<COMMENT:7><EOR> <", 15},
                      CompleteCase{"end of record inside a value, made one by the next tag",
                                   "<CALL:1>K<COMMENT:6><EOR> <CALL:1>L", 26}),
    norvel::testing::ByWhat{});

struct ChangeCase {
  const char* what;
  const char* before;
  const char* now;
  LogChange change;
};

class Change : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(Change, IsAppendOnlyWhenTheOldTextStaysInFront) {
  EXPECT_EQ(classifyChange(GetParam().before, GetParam().now), GetParam().change);
}

INSTANTIATE_TEST_SUITE_P(Values, Change,
                         ::testing::Values(ChangeCase{"same", "ab", "ab", LogChange::kUnchanged},
                                           ChangeCase{"appended", "ab", "abc", LogChange::kAppended},
                                           ChangeCase{"first records", "", "abc", LogChange::kAppended},
                                           ChangeCase{"shrunk", "abc", "ab", LogChange::kRewritten},
                                           ChangeCase{"emptied", "abc", "", LogChange::kRewritten},
                                           ChangeCase{"changed in place", "abc", "abd", LogChange::kRewritten},
                                           ChangeCase{"changed and grown", "abc", "xbcd", LogChange::kRewritten}),
                         norvel::testing::ByWhat{});

constexpr const char* kHeader = "live log\n<EOH>\n";
std::string record(const char* call) { return "<CALL:" + std::to_string(std::strlen(call)) + ">" + call + " <EOR>\n"; }

void writeFile(const fs::path& path, const std::string& text, std::ios::openmode mode = std::ios::trunc) {
  std::ofstream out(path, std::ios::binary | std::ios::out | mode);
  out << text;
}

#if defined(_WIN32)
constexpr std::string_view kNotification = "directory notification";
#else
constexpr std::string_view kNotification = "inotify";
#endif

// Long enough for a loaded machine; a change is reported within a second.
constexpr milliseconds kPatience{5000};

class FollowedLog : public ::testing::TestWithParam<WatchMethod> {
 protected:
  // A folder per test: a watch on the folder must not see another test's files.
  fs::path folder = fs::current_path() / norvel::testing::caseName(
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path log = folder / "contest.adi";
  void SetUp() override { fs::create_directories(folder); }
  // With notifications, size and time are not looked at between them: the notification
  // alone must wake the follower.
  LogFollower follow(const StopSignal& stop) const {
    return LogFollower(log, stop, GetParam(),
                       GetParam() == WatchMethod::kPolling ? milliseconds(250) : milliseconds(std::chrono::hours(1)));
  }
};

TEST_P(FollowedLog, ReportsAppendsRewritesAndReplacementsInSteps) {
  std::string text = std::string(kHeader) + record("OH2HU") + record("IK2WTV");
  writeFile(log, text);
  StopSignal stop;
  LogFollower follower = follow(stop);
  EXPECT_EQ(follower.method(), GetParam() == WatchMethod::kPolling ? "polling" : kNotification);
  const LogUpdate start = follower.current();
  EXPECT_EQ(start.change, LogChange::kAppended);
  EXPECT_EQ(start.text, text);

  // A logger appends a record.
  writeFile(log, record("SM0RZP"), std::ios::app);
  std::optional<LogUpdate> update = follower.next(kPatience);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->change, LogChange::kAppended);
  EXPECT_EQ(update->text.substr(update->appendedFrom), record("SM0RZP"));
  text += record("SM0RZP");

  // Half a record waits for its end; then it counts.
  writeFile(log, "<CALL:6>DJ7SCA <BAND:3>2", std::ios::app);
  EXPECT_FALSE(follower.next(milliseconds(1200))) << "a record without its end is no change";
  writeFile(log, "0m <EOR>\n", std::ios::app);
  update = follower.next(kPatience);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->change, LogChange::kAppended);
  EXPECT_EQ(update->text.substr(update->appendedFrom), "<CALL:6>DJ7SCA <BAND:3>20m <EOR>\n");
  text = std::string(update->text);

  // The operator corrects a call: the file is rewritten in place, same length, and (as
  // on a file system with a coarse clock) with the same modification time.
  std::string corrected = text;
  corrected.replace(corrected.find("IK2WTV"), 6, "IK2WTW");
  const fs::file_time_type written = fs::last_write_time(log);
  writeFile(log, corrected);
  fs::last_write_time(log, written);
  update = follower.next(kPatience);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->change, LogChange::kRewritten);
  EXPECT_EQ(update->text, corrected);

  // An editor saves by writing a new file and renaming it over the log.
  const std::string saved = corrected + record("DL5MC");
  writeFile(folder / "contest.adi.tmp", saved);
  fs::rename(folder / "contest.adi.tmp", log);
  update = follower.next(kPatience);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->change, LogChange::kAppended);
  EXPECT_EQ(update->text, saved);

  // The file goes away for a moment and comes back with one record more.
  fs::remove(log);
  update = follower.next(kPatience);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->change, LogChange::kMissing);
  EXPECT_EQ(update->text, saved) << "the last text is kept";
  writeFile(log, saved + record("UA6RHE"));
  update = follower.next(kPatience);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->change, LogChange::kAppended);
  EXPECT_EQ(update->text.substr(update->appendedFrom), record("UA6RHE"));

  // Shrunk: the last record deleted.
  writeFile(log, saved);
  update = follower.next(kPatience);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->change, LogChange::kRewritten);
  EXPECT_EQ(update->text, saved);
}

// A folder, or (natively) a link to a device that never ends, put under the log's name is
// waited for, without reading it, until a log is there again.
TEST_P(FollowedLog, WaitsWhileTheLogIsNotAFile) {
  const std::string text = std::string(kHeader) + record("OH2HU");
  writeFile(log, text);
  StopSignal stop;
  LogFollower follower = follow(stop);
  ASSERT_EQ(follower.current().change, LogChange::kAppended);
  std::vector<std::function<void()>> standIns = {[&] { fs::create_directory(log); }};
#if !defined(_WIN32)
  standIns.push_back([&] { fs::create_symlink("/dev/zero", log); });
#endif
  std::string now = text;
  for (const auto& putInPlace : standIns) {
    fs::remove(log);
    putInPlace();
    std::optional<LogUpdate> update = follower.next(kPatience);
    if (update && update->change == LogChange::kMissing) update = follower.next(kPatience);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->change, LogChange::kNotAFile);
    EXPECT_EQ(update->text, now) << "the last text is kept";
    EXPECT_TRUE(follower.unreadable());
    EXPECT_FALSE(follower.next(milliseconds(600))) << "nothing to report while it stays so";
    fs::remove(log);
    now += record("SM0RZP");
    writeFile(log, now);
    update = follower.next(kPatience);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->change, LogChange::kAppended);
    EXPECT_EQ(update->text.substr(update->appendedFrom), record("SM0RZP"));
  }
}

#if !defined(_WIN32)
// Every descriptor the process may have taken (too many connections at once): the log
// cannot be opened, which is said as such, not as a log that is no file, and the change
// waiting is read as soon as a descriptor is free.
TEST_P(FollowedLog, RunningOutOfDescriptorsIsSaidAsSuchAndWaitedOut) {
  writeFile(log, std::string(kHeader) + record("OH2HU"));
  StopSignal stop;
  LogFollower follower = follow(stop);
  std::string notes;
  follower.noteTo([&notes](std::string_view note) { notes += note; });
  ASSERT_EQ(follower.current().change, LogChange::kAppended);
  writeFile(log, record("SM0RZP"), std::ios::app);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit tight = before;
  tight.rlim_cur = std::min<rlim_t>(before.rlim_cur, 256);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::vector<int> taken;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
  const std::optional<LogUpdate> blocked = follower.next(milliseconds(1500));
  for (const int fd : taken) ::close(fd);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
  EXPECT_FALSE(blocked) << "a change while no descriptor was left";
  EXPECT_NE(notes.find("cannot be opened: the program has no file descriptor left"), std::string::npos) << notes;
  EXPECT_EQ(notes.find("not a file"), std::string::npos) << notes;
  const std::optional<LogUpdate> update = follower.next(kPatience);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->change, LogChange::kAppended);
  EXPECT_EQ(update->text.substr(update->appendedFrom), record("SM0RZP"));
  EXPECT_FALSE(follower.unreadable());
}
#endif

// More than one look reads at once comes in looks that follow without a wait, and a
// record written across them is whole.
TEST_P(FollowedLog, ReadsWhatGrewInBoundedLooks) {
  writeFile(log, std::string(kHeader) + record("OH2HU"));
  StopSignal stop;
  LogFollower follower = follow(stop);
  ASSERT_EQ(follower.current().change, LogChange::kAppended);
  const std::string comment(LogTail::kMostPerLook + LogTail::kMostPerLook / 2, 'c');
  const std::string big = "<COMMENT:" + std::to_string(comment.size()) + ">" + comment + record("DJ7SCA");
  writeFile(log, big, std::ios::app);
  std::optional<LogUpdate> update = follower.next(kPatience);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->change, LogChange::kAppended);
  EXPECT_EQ(update->text.substr(update->appendedFrom), big);
}

TEST_P(FollowedLog, WaitsForALogThatIsNotThereYet) {
  StopSignal stop;
  LogFollower follower = follow(stop);
  EXPECT_EQ(follower.current().change, LogChange::kMissing);
  writeFile(log, std::string(kHeader) + record("N3NN"));
  const std::optional<LogUpdate> update = follower.next(kPatience);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->change, LogChange::kAppended);
}

TEST_P(FollowedLog, StopEndsTheWait) {
  writeFile(log, std::string(kHeader));
  StopSignal stop;
  LogFollower follower = follow(stop);
  std::thread operatorLeaves([&stop] {
    std::this_thread::sleep_for(milliseconds(100));
    stop.requestStop();
  });
  const auto began = std::chrono::steady_clock::now();
  EXPECT_FALSE(follower.next(std::chrono::hours(1)));
  operatorLeaves.join();
  EXPECT_TRUE(follower.stopped());
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::minutes(1)) << "the wait ended for the stop";
}

INSTANTIATE_TEST_SUITE_P(Methods, FollowedLog, ::testing::Values(WatchMethod::kNotification, WatchMethod::kPolling),
                         [](const ::testing::TestParamInfo<WatchMethod>& method) {
                           return std::string(method.param == WatchMethod::kPolling ? "polling" : "notification");
                         });

TEST(Stop, ComesAtTheEndOfInput) {
  writeFile("input.txt", "a line the operator typed\n");
  std::FILE* input = std::fopen("input.txt", "rb");
  ASSERT_NE(input, nullptr);
  StopSignal stop;
  EXPECT_FALSE(stop.stopRequested());
  stop.stopAtEndOf(input);
  EXPECT_TRUE(stop.waitFor(kPatience));
  // The reader thread is done with the input once it has asked to stop.
  std::fclose(input);
}

TEST(Stop, ComesWithCtrlCAndLeavesTheProcessRunning) {
#if defined(_WIN32)
  GTEST_SKIP() << "Ctrl-C needs a console of its own to be sent to";
#else
  StopSignal stop;
  stop.catchInterrupt();
  std::raise(SIGINT);
  EXPECT_TRUE(stop.waitFor(kPatience));
#endif
}

}  // namespace
}  // namespace norvel::host::follow
