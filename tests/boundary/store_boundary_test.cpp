// The store as the host drives it through the exported entry points, under their plain
// names and (on Windows) their decorated twins: every argument the store reads must come
// from its own position of the long lists. What the store then does with the records is
// the core's store tests' and the rule tables' business.
#include <string>

#include "tests/support/LoadedPlugin.h"

namespace norvel::testing {
namespace {

using Names = PluginLibrary::Names;

class StoreBoundary : public LoadedPlugin, public ::testing::WithParamInterface<Names> {
 protected:
  Names names() const override { return GetParam(); }
};

TEST_P(StoreBoundary, EveryArgumentReachesTheStoreFromItsPosition) {
  reset();  // UA3XYZ in UA, EU
  add("UA1AAA", "20", "UA", "EU");  // the own country: 1 point
  add("DL1ABC", "20", "DL", "EU");  // the own continent: 2 points
  add("DL1ABC", "20", "W", "NA");   // the same call and band: the first record stays
  add("dl1abc", "20", "DL", "EU");  // another call in letter case
  add("DL1ABC", "40", "DL", "EU");  // the same call on another band
  add("W1AW", "80", "K", "NA");     // another continent: 4 points
  remove("DL1ABC", "40");
  remove("DL1ABC", "80");  // not stored: nothing happens
  remove("w1aw", "80");    // other case: not the stored QSO

  const std::string result = summary();
  EXPECT_EQ(result.rfind("   NORVEL WW DX CONTEST  2024 \r\n      Contestant: UA3XYZ\r\n", 0), 0u) << result;
  EXPECT_EQ(bandLine(result, "20"), "20\t 3\t 5\t 2");
  EXPECT_EQ(bandLine(result, "40"), "40\t 0\t 0\t 0");  // emptied by the removal, still listed
  EXPECT_EQ(bandLine(result, "80"), "80\t 1\t 4\t 1");

  EXPECT_EQ(check("DL1ABC", "20"), 0);
  EXPECT_EQ(check("DL1ABC", "40"), 2);  // the country left 40 with its QSO
  EXPECT_EQ(check("DL2XYZ", "20"), 1);  // a worked country on the band
  EXPECT_EQ(check("DL2XYZ", "20", "EA"), 2);
  EXPECT_EQ(host::checkCall(api(), {"DL1ABC", "DL", "20", "40"}), 4);  // the comparison band
}

INSTANTIATE_TEST_SUITE_P(Plain, StoreBoundary, ::testing::Values(Names::Plain));
#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(Decorated, StoreBoundary, ::testing::Values(Names::Decorated));
#endif

}  // namespace
}  // namespace norvel::testing
