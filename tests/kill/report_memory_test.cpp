// A report run that cannot get the memory it needs: the summary comes back all the same,
// the operator is told the file was not produced, the earlier report stays whole and
// nothing is left beside it; once memory is back the next report works. Allocation is made
// to fail by replacing the program's operator new, so this is a program of its own.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "plugin/StatsState.h"
#include "report/CabrilloWriter.h"
#include "tests/support/GermanQso.h"
#include "tests/support/CaseName.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/FileBytes.h"

namespace {

// Requests larger than this fail as a full address space would fail them.
std::size_t largestAllocation = std::numeric_limits<std::size_t>::max();

}  // namespace

void* operator new(std::size_t size) {
  if (size > largestAllocation) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// The array forms too: a sanitizer's run-time library brings its own, which would not fail.
void* operator new[](std::size_t size) { return operator new(size); }
// Not inlined, so that the compiler does not pair a free() with its own idea of new.
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace norvel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReport = "UA3XYZ.cbr";
constexpr const char* kEarlierReport = "START-OF-LOG: 2.0\r\nCALLSIGN: UA3XYZ\r\nEND-OF-LOG:\r\n";

struct ShortageCase {
  const char* what;
  std::size_t callLength;  // of the one QSO's call
  std::size_t largest;     // allocation that still succeeds during GetResult0
};
void PrintTo(const ShortageCase& c, std::ostream* os) { *os << c.what; }

class MemoryShortage : public ::testing::TestWithParam<ShortageCase> {
 protected:
  void SetUp() override {
    fs::remove_all(kReport);
    std::ofstream(kReport, std::ios::binary) << kEarlierReport;
    ResetArgs args;
    args.reportMode = 1;
    args.ownCall = "UA3XYZ";
    args.start = {45343.6146, kOleDateValid};
    args.ownCountry = "UA";
    args.ownContinent = "EU";
    resetStats(state, args);
    CQsoRecord q = testing::germanQso();
    q.call = std::string(GetParam().callLength, 'D');
    state.store.add(q);
  }
  void TearDown() override { largestAllocation = std::numeric_limits<std::size_t>::max(); }

  static bool leftBeside() {
    for (const auto& entry : fs::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(kReport, 0) == 0 && name != kReport) return true;
    }
    return false;
  }

  testing::FakePlatform fake;
  StatsState state{fake.platform};
};

TEST_P(MemoryShortage, StillReturnsTheSummaryAndKeepsTheEarlierReport) {
  std::string summary;
  largestAllocation = GetParam().largest;
  try {
    summary = getResult(state);
  } catch (const std::bad_alloc&) {
    ADD_FAILURE() << "the shortage reached the host's call";
  }
  largestAllocation = std::numeric_limits<std::size_t>::max();

  EXPECT_NE(summary.find("Score = 2 + 1 = 3 \r\n"), std::string::npos) << summary;
  ASSERT_EQ(fake.messages.shown.size(), 1u);
  EXPECT_EQ(fake.messages.shown[0].text, std::string("File not produced: ") + kReport);
  EXPECT_EQ(testing::fileBytes(kReport), kEarlierReport);
  EXPECT_FALSE(leftBeside());

  EXPECT_NE(getResult(state).find("Score = 2 + 1 = 3 \r\n"), std::string::npos);
  EXPECT_EQ(fake.messages.shown.back().text, std::string("File produced: ") + kReport);
  EXPECT_NE(testing::fileBytes(kReport).find("QSO: 14070 PS 2024-02-21 1445 UA3XYZ"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Shortages, MemoryShortage,
    ::testing::Values(ShortageCase{"a QSO line longer than memory allows", 4u << 20, 1u << 20},
                      ShortageCase{"no memory for the write buffer", 10, 16u << 10}),
    testing::ByWhat());

}  // namespace
}  // namespace norvel
