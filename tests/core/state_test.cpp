#include <new>

#include <gtest/gtest.h>

#include "platform/posix/StderrMessages.h"
#include "plugin/StatsState.h"
#include "tests/support/FakePlatform.h"

namespace norvel {
namespace {

class StatsStateTest : public ::testing::Test {
 protected:
  testing::FakePlatform fake;
  StatsState state{fake.platform};
};

TEST_F(StatsStateTest, YearIsEmptyForAStartThatIsNoDate) {
  state.yearText = "1999";
  resetStats(state, ResetArgs{});  // a null start
  EXPECT_EQ(state.yearText, "");
}

TEST_F(StatsStateTest, ResetOutsideReportModeKeepsTheReportHeader) {
  state.header.callsign = "UA3XYZ";
  resetStats(state, ResetArgs{});
  EXPECT_EQ(state.header.callsign, "UA3XYZ");
}

// What the operator reads on the terminal of the native build, byte for byte: one line,
// under no caption. (The Windows message box: win32.dialog_tests.)
TEST(Setup, SaysThereIsNothingToSetUp) {
  testing::FakePlatform fake;
  StderrMessages terminal;
  Platform platform{fake.settings, fake.dialog, terminal};
  StatsState state{platform};
  ::testing::internal::CaptureStderr();
  setupSet(state);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "No additional setup for this plugin\n");
}

// A settings file that cannot be written for want of memory costs the claim, not the summary.
TEST(GetResultWithoutMemoryForTheClaim, StillReturnsTheSummary) {
  struct OutOfMemorySettings final : SettingsStore {
    std::string read(const std::string&, const std::string& fallback) override { return fallback; }
    bool write(const std::string&, const std::string&) override { throw std::bad_alloc(); }
    bool writeAll(const std::vector<std::pair<std::string, std::string>>&) override { throw std::bad_alloc(); }
  } settings;
  testing::FakePlatform fake;
  Platform platform{settings, fake.dialog, fake.messages};
  StatsState state{platform};
  ResetArgs args;
  args.ownCall = "UA3XYZ";
  args.start = {45343.6146, kOleDateValid};
  resetStats(state, args);
  EXPECT_NE(getResult(state).find("Score = 0 + 0 = 0"), std::string::npos);
  EXPECT_EQ(state.claimedScore, 0);
}

}  // namespace
}  // namespace norvel
