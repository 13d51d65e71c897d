// What the process keeps each time the host loads the plug-in, uses it and unloads it again.
// The C++ runtime is linked into Stats.dll, so whatever the runtime takes at load and does
// not give back on FreeLibrary stays behind once per load, for as long as the host runs.
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loader/HostCalls.h"
#include "tests/support/PluginPath.h"

namespace norvel {
namespace {

// Bytes in use in every heap of the process.
std::size_t busyHeapBytes() {
  std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr));
  heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
  std::size_t busy = 0;
  for (HANDLE heap : heaps) {
    if (!HeapLock(heap)) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
    }
    HeapUnlock(heap);
  }
  return busy;
}

void loadUseUnload(const std::string& path) {
  PluginLibrary plugin(path);
  COleDateTime start{45343.6146, kOleDateValid};
  ASSERT_EQ(host::resetStats(plugin.api(), {0, "UA3XYZ", &start, &start, "UA", "EU"}), 1);
  // One QSO stored, so the store has taken memory of its own that the unload must give back.
  host::QsoCall q;
  q.call = "DL1ABC";
  q.band = "20";
  q.time = &start;
  ASSERT_EQ(host::addData(plugin.api(), q), 1);
}

TEST(Unload, EachLoadAndUnloadKeepsAlmostNothing) {
  // The runtime's emergency exception pool alone is about 19 KB a load when it is not
  // released; a module with no pool at all still leaves a few hundred bytes with the loader.
  constexpr int kWarmUp = 20;
  constexpr int kMeasured = 200;
  constexpr std::size_t kBoundPerCycle = 2048;

  const std::string path = testing::pluginPath();
  // The first loads settle what the process keeps once (loader tables, the test's own state).
  for (int i = 0; i < kWarmUp; ++i) ASSERT_NO_FATAL_FAILURE(loadUseUnload(path));

  const std::size_t before = busyHeapBytes();
  for (int i = 0; i < kMeasured; ++i) ASSERT_NO_FATAL_FAILURE(loadUseUnload(path));
  const std::size_t after = busyHeapBytes();

  const std::size_t grown = after > before ? after - before : 0;
  EXPECT_LT(grown / kMeasured, kBoundPerCycle)
      << grown << " bytes kept over " << kMeasured << " loads (" << before << " before, " << after << " after)";
}

}  // namespace
}  // namespace norvel
