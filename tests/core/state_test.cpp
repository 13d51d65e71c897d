#include <gtest/gtest.h>

#include "plugin/StatsState.h"
#include "store/QsoStore.h"
#include "support/FakePlatform.h"

namespace norvel {
namespace {

class StatsStateTest : public ::testing::Test {
 protected:
  testing::FakePlatform fake;
  StatsState state{fake.platform};
};

TEST_F(StatsStateTest, ResetStartsARunForTheOwnStation) {
  CQsoRecord old;
  old.call = "DL1ABC";
  old.band = "20";
  state.store.add(old);

  ResetArgs args;
  args.ownCall = "UA3XYZ";
  args.ownCountry = "UA";
  args.ownContinent = "EU";
  args.start = {45343.6146, kOleDateValid};
  resetStats(state, args);

  EXPECT_TRUE(state.store.qsos.empty());
  EXPECT_EQ(state.store.bands.size(), 0u);
  EXPECT_EQ(state.ownCall, "UA3XYZ");
  EXPECT_EQ(state.ownCountry, "UA");
  EXPECT_EQ(state.ownContinent, "EU");
  EXPECT_EQ(state.yearText, "2024");
  EXPECT_EQ(state.reportMode, 0);
}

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

TEST(SetName, OnlyTheFirstSetHasAName) {
  EXPECT_STREQ(setName(0), "NORVEL PSK125");
  EXPECT_STREQ(setName(1), "");
  EXPECT_STREQ(setName(-1), "");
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
