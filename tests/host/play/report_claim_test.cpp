// The report run as the operator meets it: the form's CLAIMED shows this log's score, not
// the claim an earlier run left, and says it is shown, not kept; the check names the report
// where it was written; a log followed before it exists is awaited, not gone.
#include <fcntl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/support/RunFixture.h"

#if !defined(_WIN32)
#include <stdlib.h>
#include <unistd.h>
#endif

namespace norvel::host {
namespace {

using namespace run_fixture;

// Spain on 40 m twice and on 20 m: 3 points... 2 each, two multipliers: 6 + 2 = 8.
const std::vector<LogQso> kLog = {{"EA3XY"}, {"EA4XY", "1210"}, {"EA3XY", "1220", "20m"}};

TEST_F(RunTest, TheCheckNamesTheReportWhereItWasWritten) {
  writeFile(path("log.adi"), adifLog(kLog));
  const std::string output = path("rc.cbr").string();
  const HostOutput result = run({"--report", "--check", "--output", output, path("log.adi").string()});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  // Without station data the plug-in writes QSO lines a robot reads as short.
  EXPECT_TRUE(contains(result.out, "(problem):\n  " + output + " line ")) << result.out;
  EXPECT_FALSE(contains(result.out, "DL7NRV.cbr")) << result.out;
}

TEST_F(RunTest, ALogNotThereYetIsAwaitedToTheEnd) {
  Follower follower;
  follower.start(followOptions("new.adi"));
  EXPECT_EQ(follower.finish(), kExitFailed);
  EXPECT_TRUE(contains(follower.err(), "new.adi is not there yet: waiting for it\n")) << follower.err();
  EXPECT_TRUE(contains(follower.err(), "new.adi is not there yet, and no QSO of it was scored\n")) << follower.err();
  EXPECT_FALSE(contains(follower.err(), "is gone")) << follower.err();
}

#if !defined(_WIN32)
// Standard input a terminal, as the form needs, and standard error, where it asks, kept: the
// plug-in of the build runs in this process.
class OnATerminal {
 public:
  OnATerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const int terminal = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (terminal < 0 || ::pipe(screen_) != 0) return;
    // Enter keeps every field, then OK.
    const std::string typed(12, '\n');
    if (::write(master_, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) return;
    input_ = ::dup(STDIN_FILENO);
    error_ = ::dup(STDERR_FILENO);
    ::dup2(terminal, STDIN_FILENO);
    ::dup2(screen_[1], STDERR_FILENO);
    ::close(terminal);
    ready_ = true;
  }
  ~OnATerminal() { restore(); }
  bool ready() const { return ready_; }
  // What was shown, once the form is done.
  std::string shown() {
    restore();
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(screen_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    return text;
  }

 private:
  void restore() {
    if (input_ >= 0) ::dup2(input_, STDIN_FILENO), ::close(input_), input_ = -1;
    if (error_ >= 0) ::dup2(error_, STDERR_FILENO), ::close(error_), error_ = -1;
    if (screen_[1] >= 0) ::close(screen_[1]), screen_[1] = -1;
  }
  int master_ = -1, input_ = -1, error_ = -1;
  int screen_[2] = {-1, -1};
  bool ready_ = false;
};

// A live run on a partial log left its claim; the report of the whole log shows the whole
// log's score.
TEST_F(RunTest, TheFormShowsThisLogsScoreAsTheClaim) {
  fs::create_directories(path("state/Plugins"));
  writeFile(path("state/Plugins/TOLKA.ini"), "[Settings]\nName=Ivan\nClaimed=312\n");
  writeFile(path("log.adi"), adifLog(kLog));
  std::string shown;
  HostOutput result;
  {
    OnATerminal terminal;
    ASSERT_TRUE(terminal.ready());
    result = run({"--report", "--output", path("out.cbr").string(), path("log.adi").string()});
    shown = terminal.shown();
  }
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_TRUE(contains(result.out, "Score = 6 + 2 = 8 ")) << result.out;
  EXPECT_TRUE(contains(shown, "CLAIMED (shown, not kept: the report claims the score the plug-in computes) [8]: "))
      << shown;
  EXPECT_TRUE(contains(readFile(path("out.cbr")), "CLAIMED-SCORE: 8\r\n"));
}
#endif

}  // namespace
}  // namespace norvel::host
