#include <gtest/gtest.h>

#include "plugin/StatsState.h"
#include "support/FakePlatform.h"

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

TEST_F(StatsStateTest, SetupSaysThereIsNothingToSetUp) {
  setupSet(state);
  ASSERT_EQ(fake.messages.shown.size(), 1u);
  EXPECT_EQ(fake.messages.shown[0].text, "No additional setup for this plugin");
  EXPECT_EQ(fake.messages.shown[0].caption, "");
  EXPECT_EQ(fake.messages.shown[0].kind, MessageKind::Plain);
}

}  // namespace
}  // namespace norvel
