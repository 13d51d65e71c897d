// The settings file when the disk will not take a write: the run scores as ever, the old
// file stays whole (its other keys included), and once the fault is gone the next call
// stores the claim again.
#include <string>

#include "tests/reliability/Faults.h"
#include "tests/reliability/SettingsRun.h"
#include "tests/support/CaseName.h"

namespace norvel::testing {
namespace {

namespace fs = std::filesystem;

struct SettingsFaultCase {
  const char* what;
  FaultKind kind;
};

const SettingsFaultCase kSettingsFaults[] = {
    {"a folder in its place", FaultKind::FolderInPlace},
    {"read only", FaultKind::ReadOnly},
    {"folder unwritable", FaultKind::FolderLocked},
    {"disk full", FaultKind::DiskFull},
    {"a link to dev full", FaultKind::DeviceLink},
    {"locked", FaultKind::Locked},
    {"a FIFO in its place", FaultKind::Fifo},
};

constexpr const char* kOldFile = "[Settings]\r\nName=Ann\r\nClaimed=7\r\n; kept as it is\r\n[Other]\r\nX=1\r\n";

class SettingsFault : public SettingsRun, public ::testing::WithParamInterface<SettingsFaultCase> {};

TEST_P(SettingsFault, LosesNothingAndTheNextCallWorks) {
  storeFile(kOldFile);
  {
    Fault fault(GetParam().kind, file);
    if (const auto why = fault.put()) GTEST_SKIP() << *why;

    EXPECT_NE(firstRun().find(kScoreThree), std::string::npos);
    switch (GetParam().kind) {
      case FaultKind::FolderInPlace:
        EXPECT_EQ(fileBytes(file / "kept.txt"), "kept");
        break;
      case FaultKind::DeviceLink:
        EXPECT_TRUE(fs::is_symlink(file));
        break;
      case FaultKind::Fifo:
        EXPECT_TRUE(fs::is_fifo(file));
        break;
      case FaultKind::Locked:
        break;  // this test is locked out as well; the file is read once the lock is gone
      default:
        EXPECT_EQ(fileBytes(file), kOldFile);
        break;
    }
  }
  EXPECT_EQ(fileBytes(file), kOldFile);
  EXPECT_NE(nextRun().find(kScoreEight), std::string::npos);
  EXPECT_EQ(stored("Claimed"), "8");
  EXPECT_EQ(stored("Name"), "Ann");
  EXPECT_NE(fileBytes(file).find("; kept as it is\r\n[Other]\r\nX=1\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsFault, ::testing::ValuesIn(kSettingsFaults), ByWhat());

}  // namespace
}  // namespace norvel::testing
