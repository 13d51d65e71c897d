// A report run through the scoring state, as the entry points drive it, in a folder of the
// test's own: the report and its template are written to the working folder.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "plugin/StatsState.h"
#include "store/QsoStore.h"
#include "tests/support/CaseName.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/GermanQso.h"

namespace norvel::testing {

// The working folder for as long as it lives.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder) : home_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(home_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path home_;
};

inline constexpr const char* kReportName = "UA3XYZ.cbr";

class ReportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    fake.dialog.confirm = true;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // UA3XYZ in Europe, the run starting 2024-02-21 14:45.
  void startReportRun() {
    ResetArgs args;
    args.reportMode = 1;
    args.ownCall = "UA3XYZ";
    args.start = start;
    args.ownCountry = "UA";
    args.ownContinent = "EU";
    resetStats(state, args);
  }
  void add(const CQsoRecord& q) { state.store.add(q); }

  const COleDateTime start{45343.6146, kOleDateValid};
  const std::filesystem::path folder =
      std::filesystem::current_path() / caseName(::testing::UnitTest::GetInstance()->current_test_info()->name());
  FakePlatform fake;
  StatsState state{fake.platform};
};

}  // namespace norvel::testing
