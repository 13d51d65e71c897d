// The report takes the earlier one's place in one step, from a file of its own beside it:
// nothing of that file is left afterwards, what a killed writer left is swept before the
// next report, and a file that a writer still holds is not pulled from under it.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "tests/report/CabrilloLines.h"
#include "report/CabrilloWriter.h"
#include "tests/support/GermanQso.h"
#include "store/QsoStore.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/FileBytes.h"

namespace norvel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReport = "UA3XYZ.cbr";

// Opens a file as another writer in the middle of a report would hold it.
class HeldFile {
 public:
  explicit HeldFile(const std::string& name) {
    std::ofstream(name, std::ios::binary) << "START-OF-LOG: 2.0\r\nCALLSIGN: UA3";
#if defined(_WIN32)
    handle_ = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    held_ = handle_ != INVALID_HANDLE_VALUE;
#else
    fd_ = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
#endif
  }
  ~HeldFile() { release(); }
  bool held() const { return held_; }
  void release() {
#if defined(_WIN32)
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
#else
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
#endif
  }

 private:
#if defined(_WIN32)
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int fd_ = -1;
#endif
  bool held_ = false;
};

class ReportReplacement : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& name : besideReport()) fs::remove_all(name);
    fs::remove_all(kReport);
    fs::remove_all(kTemplateFileName);
    header.fileBase = "UA3XYZ";
    header.callsign = "UA3XYZ";
    store.add(testing::germanQso());
  }

  bool report() { return produceReport(header, store.qsos, 3, messages); }

  // Every name in the folder that starts with the report's, but the report's own.
  static std::set<std::string> besideReport() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(kReport, 0) == 0 && name != kReport) names.insert(name);
    }
    return names;
  }

  static std::string trialOf(const std::string& id) { return std::string(kReport) + kReportTrialInfix + id; }

  CCabrilloLog header;
  CQsoStore store;
  testing::RecordedMessages messages;
};

TEST_F(ReportReplacement, LeavesNothingBesideTheReport) {
  std::ofstream(kReport, std::ios::binary) << std::string(100000, 'x');
  ASSERT_TRUE(report());
  EXPECT_EQ(testing::splitFault(testing::fileBytes(kReport), 1), "");
  EXPECT_EQ(besideReport(), std::set<std::string>{});
}

#if !defined(_WIN32)
TEST_F(ReportReplacement, KeepsThePermissionsOfTheEarlierReport) {
  std::ofstream(kReport, std::ios::binary) << "earlier";
  fs::permissions(kReport, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(report());
  EXPECT_EQ(fs::status(kReport).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

TEST_F(ReportReplacement, SweepsWhatAKilledWriterLeftAndNothingElse) {
  for (const std::string& left : {std::string(kReport) + kOldReportTrialSuffix, trialOf("4242"), trialOf("1")}) {
    std::ofstream(left, std::ios::binary) << "START-OF-LOG: 2.0\r\nCALLSIGN: UA3";
  }
  const std::set<std::string> others = {std::string(kReport) + ".bak", std::string(kReport) + ".tmp"};
  for (const std::string& other : others) std::ofstream(other) << "the operator's";
  fs::create_directory(trialOf("folder"));

  ASSERT_TRUE(report());
  EXPECT_EQ(testing::splitFault(testing::fileBytes(kReport), 1), "");
  std::set<std::string> kept = others;
  kept.insert(trialOf("folder"));
  EXPECT_EQ(besideReport(), kept);
}

TEST_F(ReportReplacement, LeavesAFileAnotherWriterHoldsUntilItIsLetGo) {
  HeldFile other(trialOf("4243"));
  ASSERT_TRUE(other.held());
  ASSERT_TRUE(report());
  EXPECT_EQ(besideReport(), std::set<std::string>{trialOf("4243")});
  other.release();
  ASSERT_TRUE(report());
  EXPECT_EQ(besideReport(), std::set<std::string>{});
}

}  // namespace
}  // namespace norvel
