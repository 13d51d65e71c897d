// How the Windows store protects the file the profile service rewrites in place: the last
// good copy after a save cut short, an unchanged value not written again (an edit from
// outside still counts), the lock, and a second host writing the same file.
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "SettingsFiles.h"
#include "platform/win32/ProfileSettings.h"
#include "report/StationSettings.h"
#include "tests/support/CaseName.h"

namespace norvel {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using testing::writeFileText;

class ProfileStore : public testing::SettingsFolder {
 protected:
  fs::path goodCopy() const { return fs::path(file.wstring() + std::wstring(ProfileSettings::kGoodCopySuffix)); }
  fs::path lockFile() const { return fs::path(file.wstring() + std::wstring(ProfileSettings::kLockSuffix)); }

  void saveDialogKeys(ProfileSettings& store) {
    ASSERT_TRUE(store.writeAll({{station::kName, "Ivan"}, {station::kEmail, "ua3xyz@example.org"}}));
    ASSERT_TRUE(store.write(station::kClaimed, "5"));
  }
};

struct BrokenCase {
  const char* what;
  const char* text;  // what a save cut short left
};

const BrokenCase kBrokenCases[] = {
    {"empty", ""},
    {"without its section", "[Other]\r\nKey=Value\r\n"},
    {"cut before the section", "; station data\r\n"},
    {"cut after the section's first key", "[Settings]\r\nName=Ivan\r\n"},
    {"cut in the middle of a line", "[Settings]\r\nName=Ivan\r\nEmail=ua3"},
};

class BrokenFile : public ProfileStore, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFile, IsRestoredFromTheLastGoodCopy) {
  {
    ProfileSettings store(file, station::kSection);
    saveDialogKeys(store);
  }
  const std::string saved = fileBytes(file);
  ASSERT_EQ(fileBytes(goodCopy()), saved);
  writeFileText(file, GetParam().text);

  ProfileSettings next(file, station::kSection);  // the host started again
  EXPECT_EQ(next.read(station::kName, ""), "Ivan");
  EXPECT_EQ(fileBytes(file), saved);
  ASSERT_TRUE(next.write(station::kClaimed, "6"));
  EXPECT_EQ(next.read(station::kEmail, ""), "ua3xyz@example.org");
  EXPECT_EQ(next.read(station::kClaimed, ""), "6");
}

TEST_F(ProfileStore, AFileWithLinesTheGoodCopyLacksIsNotRestored) {
  ProfileSettings store(file, station::kSection);
  saveDialogKeys(store);
  const std::string edited = "[Settings]\r\nName=Ivan\r\nEmail=new@example.org\r\n";
  writeFileText(file, edited);
  EXPECT_EQ(ProfileSettings(file, station::kSection).read(station::kEmail, ""), "new@example.org");
  EXPECT_EQ(fileBytes(file), edited);
}

TEST_P(BrokenFile, IsLeftAloneWithoutAGoodCopy) {
  storeFile(GetParam().text);
  ProfileSettings store(file, station::kSection);
  EXPECT_EQ(store.read(station::kClub, "(default)"), "(default)");
  EXPECT_EQ(fileBytes(file), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenFile, ::testing::ValuesIn(kBrokenCases), testing::ByWhat());

TEST_F(ProfileStore, CopiesCutShortByAKillAreRemoved) {
  storeFile("[Settings]\r\nName=Ivan\r\n");
  const fs::path trials[] = {fs::path(file.wstring() + L".new"), fs::path(goodCopy().wstring() + L".new")};
  for (const fs::path& trial : trials) writeFileText(trial, "[Sett");
  ProfileSettings store(file, station::kSection);
  EXPECT_EQ(store.read(station::kName, ""), "Ivan");
  for (const fs::path& trial : trials) EXPECT_FALSE(fs::exists(trial)) << trial;
}

TEST_F(ProfileStore, SeveralKeysKeepTheRestOfTheFile) {
  storeFile(
      "; station data\r\n"
      "[Settings]\r\n"
      "Claimed=77\r\n"
      "Name=Old\r\n"
      "Other=\"quoted\"\r\n"
      "[Tail]\r\n"
      "Key=Value\r\n");
  ProfileSettings store(file, station::kSection);
  ASSERT_TRUE(store.writeAll({{station::kName, "Ivan"}, {station::kSoapBox, "'73'"}, {station::kClub, "Club"}}));
  EXPECT_EQ(fileBytes(file),
            "; station data\r\n"
            "[Settings]\r\n"
            "Claimed=77\r\n"
            "Name=Ivan\r\n"
            "Other=\"quoted\"\r\n"
            "SoapBox=\"'73'\"\r\n"
            "Club=Club\r\n"
            "[Tail]\r\n"
            "Key=Value\r\n");
  EXPECT_EQ(store.read(station::kSoapBox, ""), "'73'");
  EXPECT_EQ(store.read("Other", ""), "quoted");
}

// What cannot be stored is left out as a write of its own would be; the rest still go in.
TEST_F(ProfileStore, AValueThatCannotBeStoredIsLeftOutOfTheOthers) {
  storeFile("[Settings]\r\nName=Old\r\n");
  ProfileSettings store(file, station::kSection);
  EXPECT_FALSE(store.writeAll({{station::kName, "Ivan"}, {station::kEmail, "a\r\nb"}}));
  EXPECT_EQ(fileBytes(file), "[Settings]\r\nName=Ivan\r\n");
  EXPECT_FALSE(store.writeAll({{station::kEmail, "a\r\nb"}}));
  EXPECT_EQ(fileBytes(file), "[Settings]\r\nName=Ivan\r\n");
}

// The file opened elsewhere without sharing makes a write that reaches the service fail,
// so a true answer shows that the write was left out.
TEST_F(ProfileStore, AnUnchangedValueIsNotWrittenAgain) {
  ProfileSettings store(file, station::kSection);
  saveDialogKeys(store);
  HANDLE held = CreateFileW(file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(store.write(station::kClaimed, "5"));
  EXPECT_FALSE(store.write(station::kClaimed, "6"));
  CloseHandle(held);
  EXPECT_TRUE(store.write(station::kClaimed, "6"));
}

void shiftWriteTime(const fs::path& file, long long ticks) {
  HANDLE handle = CreateFileW(file.wstring().c_str(), FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  FILETIME written;
  GetFileTime(handle, nullptr, nullptr, &written);
  ULARGE_INTEGER at{{written.dwLowDateTime, written.dwHighDateTime}};
  at.QuadPart += ticks;
  written = {at.LowPart, at.HighPart};
  SetFileTime(handle, nullptr, nullptr, &written);
  CloseHandle(handle);
}

struct OutsideEditCase {
  const char* what;
  const char* claimed;  // what the edit leaves in the file
  long long ticks;      // how far the edit moves the write time, in 100 ns
};

const OutsideEditCase kOutsideEdits[] = {
    {"same size later", "9", 10'000'000},
    {"another size at the same time", "99", 0},
};

class OutsideEdit : public ProfileStore, public ::testing::WithParamInterface<OutsideEditCase> {};

TEST_P(OutsideEdit, StillCounts) {
  ProfileSettings store(file, station::kSection);
  saveDialogKeys(store);
  std::string text = fileBytes(file);
  const std::size_t at = text.find("Claimed=5");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 9, std::string("Claimed=") + GetParam().claimed);

  // The edit keeps the write time the file had, then moves it as the case says.
  WIN32_FILE_ATTRIBUTE_DATA before;
  ASSERT_TRUE(GetFileAttributesExW(file.wstring().c_str(), GetFileExInfoStandard, &before));
  writeFileText(file, text);
  HANDLE handle = CreateFileW(file.wstring().c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  SetFileTime(handle, nullptr, nullptr, &before.ftLastWriteTime);
  CloseHandle(handle);
  shiftWriteTime(file, GetParam().ticks);

  ASSERT_TRUE(store.write(station::kClaimed, "5"));
  EXPECT_NE(fileBytes(file).find("\r\nClaimed=5\r\n"), std::string::npos) << fileBytes(file);
  EXPECT_EQ(store.read(station::kName, ""), "Ivan");
}

INSTANTIATE_TEST_SUITE_P(Cases, OutsideEdit, ::testing::ValuesIn(kOutsideEdits), testing::ByWhat());

TEST_F(ProfileStore, ASaveWaitsForTheLockAndThenLeavesTheFileAlone) {
  ProfileSettings store(file, station::kSection);
  saveDialogKeys(store);
  const std::string saved = fileBytes(file);

  HANDLE held = CreateFileW(lockFile().wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  OVERLAPPED range{};
  ASSERT_TRUE(LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(store.writeAll({{station::kName, "Petr"}}));
  EXPECT_FALSE(store.write(station::kClaimed, "6"));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(fileBytes(file), saved);

  // Released within the wait, the lock lets the save through.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    UnlockFileEx(held, 0, 1, 0, &range);
  });
  EXPECT_TRUE(store.write(station::kClaimed, "6"));
  release.join();
  CloseHandle(held);
  EXPECT_EQ(store.read(station::kClaimed, ""), "6");
  EXPECT_EQ(store.read(station::kName, ""), "Ivan");
  EXPECT_GE(waited, std::chrono::milliseconds(2 * 900));
}

// A second host in the same working folder: another process of this program, writing the
// claim in a loop until told to stop.
constexpr const char* kClaimWriterFile = "NORVEL_CLAIM_WRITER_FILE";

TEST(SharedFolderClaimWriter, WritesTheClaimUntilStopped) {
  const char* target = std::getenv(kClaimWriterFile);
  if (!target) GTEST_SKIP() << "run by SharedFolder as the second host";
  const fs::path file = target;
  const fs::path stop = fs::path(file.wstring() + L".stop");
  ProfileSettings store(file, station::kSection);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int round = 0; !fs::exists(stop) && std::chrono::steady_clock::now() < deadline; ++round) {
    store.write(station::kClaimed, std::to_string(round));
  }
}

TEST_F(ProfileStore, ASecondHostWritingTheClaimLosesNoDialogKeys) {
  ProfileSettings store(file, station::kSection);
  saveDialogKeys(store);

  std::wstring program(MAX_PATH, L'\0');
  program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
  std::wstring command = L"\"" + program + L"\" --gtest_filter=SharedFolderClaimWriter.*";
  SetEnvironmentVariableW(L"NORVEL_CLAIM_WRITER_FILE", file.wstring().c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                      &startup, &child);
  SetEnvironmentVariableW(L"NORVEL_CLAIM_WRITER_FILE", nullptr);
  ASSERT_TRUE(started);
  // Until the other host has written once.
  for (int wait = 0; wait < 2000 && store.read(station::kClaimed, "") == "5"; ++wait) Sleep(5);

  int saved = 0, lost = 0;
  for (int round = 0; round < 40; ++round) {
    const std::string name = "Ivan " + std::to_string(round);
    const std::string email = std::to_string(round) + "@example.org";
    if (!store.writeAll({{station::kName, name}, {station::kEmail, email}})) continue;
    ++saved;
    ProfileSettings reader(file, station::kSection);
    if (reader.read(station::kName, "") != name || reader.read(station::kEmail, "") != email) ++lost;
    Sleep(2);
  }
  ProfileSettings after(file, station::kSection);
  const std::string lastName = after.read(station::kName, "");

  writeFileText(fs::path(file.wstring() + L".stop"), "");
  WaitForSingleObject(child.hProcess, 30000);
  DWORD exitCode = 1;
  GetExitCodeProcess(child.hProcess, &exitCode);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);

  EXPECT_GE(saved, 35);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(ProfileSettings(file, station::kSection).read(station::kName, ""), lastName);
  EXPECT_NE(ProfileSettings(file, station::kSection).read(station::kClaimed, ""), "5");
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
}  // namespace norvel
