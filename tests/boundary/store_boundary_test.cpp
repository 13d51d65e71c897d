// The QSO store as the host drives it: through the exported entry points, under their
// plain names and (on Windows) their decorated twins, seen through the summary and the
// call check.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loader/HostCalls.h"
#include "support/PluginPath.h"

namespace norvel {
namespace {

using host::QsoCall;
using Names = PluginLibrary::Names;

// The summary line of one band, e.g. "20\t 2\t 6\t 2".
std::string bandLine(const std::string& summary, const std::string& band) {
  const std::string head = "\r\n" + band + "\t";
  const auto at = summary.find(head);
  if (at == std::string::npos) return "(no line for " + band + ")";
  const auto end = summary.find("\r\n", at + 2);
  return summary.substr(at + 2, end - at - 2);
}

class StoreBoundary : public ::testing::TestWithParam<Names> {
 protected:
  void SetUp() override {
    plugin = std::make_unique<PluginLibrary>(testing::pluginPath(), GetParam());
    host::resetStats(api(), {0, "UA3XYZ", &start, &start, "UA", "EU"});
  }
  const StatsEntryPoints& api() const { return plugin->api(); }

  int add(const char* call, const char* band, const char* country = "DL", const char* continent = "EU") {
    QsoCall q;
    q.call = call;
    q.band = band;
    q.country = country;
    q.continent = continent;
    q.time = &start;
    q.frequencyHz = 14070999;
    q.mode = "BPSK31";
    return host::addData(api(), q);
  }
  int remove(const char* call, const char* band) {
    QsoCall q;
    q.call = call;
    q.band = band;
    return host::removeData(api(), q);
  }
  int check(const char* call, const char* band, const char* country) {
    return host::checkCall(api(), {call, country, band, band});
  }

  COleDateTime start{45343.6146, kOleDateValid};
  std::unique_ptr<PluginLibrary> plugin;
};

TEST_P(StoreBoundary, DuplicateKeepsTheFirstRecord) {
  EXPECT_EQ(add("DL1ABC", "20", "DL", "EU"), 1);
  EXPECT_EQ(add("DL1ABC", "20", "W", "NA"), 1);  // same call and band: ignored
  const auto summary = host::getResult(api());
  EXPECT_EQ(bandLine(summary, "20"), "20\t 1\t 2\t 1");  // 2 points: the first record's EU
}

TEST_P(StoreBoundary, SameCallOnTwoBandsAndCallsDifferingInCaseAreSeparateQsos) {
  add("DL1ABC", "20");
  add("DL1ABC", "40");
  add("dl1abc", "20");
  const auto summary = host::getResult(api());
  EXPECT_EQ(bandLine(summary, "20"), "20\t 2\t 4\t 1");
  EXPECT_EQ(bandLine(summary, "40"), "40\t 1\t 2\t 1");
}

TEST_P(StoreBoundary, RemovalTakesOnlyTheMatchingQsoAndKeepsItsBand) {
  add("DL1ABC", "20");
  add("DL1ABC", "40");
  EXPECT_EQ(remove("DL1ABC", "40"), 1);
  EXPECT_EQ(remove("DL1ABC", "80"), 1);  // not stored: nothing happens
  EXPECT_EQ(remove("dl1abc", "20"), 1);  // other case: not the stored QSO
  const auto summary = host::getResult(api());
  EXPECT_EQ(bandLine(summary, "20"), "20\t 1\t 2\t 1");
  EXPECT_EQ(bandLine(summary, "40"), "40\t 0\t 0\t 0");
  EXPECT_EQ(check("DL1ABC", "40", "DL"), 2);  // the country is gone from 40 with its QSO
  EXPECT_EQ(check("DL1ABC", "20", "DL"), 0);
}

TEST_P(StoreBoundary, AQsoWithAnEmptyCallIsStoredButNotScored) {
  add("", "20");
  EXPECT_EQ(check("", "20", "DL"), 0);  // stored: a second one is a duplicate
  const auto summary = host::getResult(api());
  EXPECT_EQ(bandLine(summary, "20"), "20\t 0\t 0\t 0");
}

TEST_P(StoreBoundary, ResetEmptiesTheStoreAndTheBands) {
  add("DL1ABC", "20");
  host::resetStats(api(), {0, "UA3XYZ", &start, &start, "UA", "EU"});
  const auto summary = host::getResult(api());
  EXPECT_EQ(bandLine(summary, "20"), "(no line for 20)");
  EXPECT_EQ(check("DL1ABC", "20", "DL"), 2);
}

TEST_P(StoreBoundary, NullTextsAndDatesCountAsEmptyAndNull) {
  EXPECT_EQ(api().ResetStats0(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0.0, 0.0, nullptr, nullptr,
                              nullptr),
            1);
  EXPECT_EQ(api().AddData0(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, 0, 0, 0, 0.0, 0.0, nullptr, nullptr, nullptr, nullptr, nullptr),
            1);
  // Stored with an empty call on the empty band.
  EXPECT_EQ(check("", "", "DL"), 0);
  const auto summary = host::getResult(api());
  EXPECT_NE(summary.find("   NORVEL WW DX CONTEST   \r\n      Contestant: \r\n"), std::string::npos) << summary;
  EXPECT_EQ(api().RemoveData0(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0.0, 0.0, nullptr, nullptr, nullptr,
                              nullptr, nullptr),
            1);
  EXPECT_EQ(check("", "", "DL"), 2);
}

TEST_P(StoreBoundary, YearIsFourDigitsWhateverTheLocale) {
  const auto summary = host::getResult(api());
  EXPECT_EQ(summary.rfind("   NORVEL WW DX CONTEST  2024 \r\n      Contestant: UA3XYZ\r\n", 0), 0u) << summary;
}

INSTANTIATE_TEST_SUITE_P(Plain, StoreBoundary, ::testing::Values(Names::Plain));
#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(Decorated, StoreBoundary, ::testing::Values(Names::Decorated));
#endif

}  // namespace
}  // namespace norvel
