// The export table of the built plug-in, checked the way the host finds its entry points.
#include <climits>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "loader/PluginLibrary.h"
#include "tests/support/PluginPath.h"

#if defined(_WIN32)
#include "PeExports.h"
#endif

namespace norvel {
namespace {

using stats_api::kExports;

// The names a host looks up, from the build (tests/boundary/CMakeLists.txt), not from the
// plug-in's own tables.
std::set<std::string> entryPoints() {
  std::istringstream listed(NORVEL_ENTRY_POINTS);
  std::set<std::string> names;
  for (std::string name; listed >> name;) names.insert(name);
  return names;
}

TEST(Exports, EveryEntryPointResolvesByItsPlainName) {
  const std::set<std::string> names = entryPoints();
  ASSERT_EQ(names.size(), 10u);
  PluginLibrary plugin(testing::pluginPath());
  for (const std::string& name : names) EXPECT_NE(plugin.symbol(name.c_str()), nullptr) << name;
#if defined(_WIN32)
  // In the DLL's own export table, where the host's loader looks.
  const auto table = testing::readPeExports(testing::pluginPath());
  for (const std::string& name : names) EXPECT_EQ(table.addressOf.count(name), 1u) << name << " is not in the table";
#endif
  // The table the loader and the decorated names come from holds each of them once.
  std::multiset<std::string> known;
  for (const auto& e : kExports) known.insert(e.plain);
  EXPECT_EQ(known, std::multiset<std::string>(names.begin(), names.end()));
}

TEST(Exports, SmallEntryPointsAnswer) {
  PluginLibrary plugin(testing::pluginPath());
  const auto& api = plugin.api();
  EXPECT_EQ(api.GetNumberOfSets(), 1);
  EXPECT_EQ(api.GetExchgCount0("599", "001", nullptr), 1);
  EXPECT_EQ(api.GetExchgCount0(nullptr, nullptr, nullptr), 1);
}

struct SetNameCase {
  int index;
  const char* name;
};

class SetName : public ::testing::TestWithParam<SetNameCase> {};

TEST_P(SetName, OnlyTheFirstSetHasAName) {
  PluginLibrary plugin(testing::pluginPath());
  EXPECT_STREQ(plugin.api().GetSetName(GetParam().index), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Indexes, SetName,
                         ::testing::Values(SetNameCase{0, "NORVEL PSK125"}, SetNameCase{1, ""}, SetNameCase{-1, ""},
                                           SetNameCase{INT_MIN, ""}, SetNameCase{INT_MAX, ""}));

#if defined(_WIN32)

TEST(Exports, DecoratedTwinsAreTheSameCode) {
  PluginLibrary plugin(testing::pluginPath());
  for (const auto& e : kExports) {
    void* decorated = plugin.symbol(e.decorated);
    ASSERT_NE(decorated, nullptr) << e.decorated;
    EXPECT_EQ(decorated, plugin.symbol(e.plain)) << e.plain;
  }
  EXPECT_EQ(plugin.symbol("GetExchgCount0"), plugin.symbol("GetNumberOfSets"));
}

TEST(Exports, TheDllExportsExactlyTheTwentyNamesUnderItsModuleName) {
  const auto table = testing::readPeExports(testing::pluginPath());
  EXPECT_EQ(table.moduleName, "Stats.dll");

  std::set<std::string> expected;
  for (const auto& e : kExports) expected.insert({e.plain, e.decorated});
  std::set<std::string> actual;
  for (const auto& [name, rva] : table.addressOf) actual.insert(name);
  EXPECT_EQ(actual, expected);

  std::set<std::uint32_t> bodies;
  for (const auto& e : kExports) {
    EXPECT_EQ(table.addressOf.at(e.plain), table.addressOf.at(e.decorated)) << e.plain;
    bodies.insert(table.addressOf.at(e.plain));
  }
  // Ten entry points, of which GetExchgCount0 and GetNumberOfSets share one body.
  EXPECT_EQ(bodies.size(), 9u);
}

#else

TEST(Exports, TheNativeLibraryHasNoDecoratedNames) {
  PluginLibrary plugin(testing::pluginPath());
  for (const auto& e : kExports) EXPECT_EQ(plugin.symbol(e.decorated), nullptr) << e.decorated;
}

#endif

}  // namespace
}  // namespace norvel
