// How the Windows store protects the file the profile service would rewrite in place: the
// service writes a copy that then replaces the file, with the bytes the service makes of
// the file itself; the last good copy after a save cut short, an unchanged value not
// written again (an edit from outside still counts), the lock, and a second host writing
// the same file.
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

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

// What a save leaves is what the narrow calls of the service make of the same file, key by
// key: the lines the service keeps, its line ends and its encoding.
struct KeptFileCase {
  const char* what;
  std::string text;  // the file before the save
};

std::string utf16le(std::string_view ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) out.append({c, '\0'});
  return out;
}

const KeptFileCase kKeptFiles[] = {
    {"comment lines in and around the section",
     "; station data\r\n[Settings]\r\n; kept by hand\r\nName=Old\r\n# another\r\n\r\n[Tail]\r\nKey=Value\r\n"},
    {"LF line ends", "[Logger]\nTheme=dark\n[Settings]\nName=Old\n[Tail]\nKey=Value\n"},
    {"UTF-8 byte-order mark", "\xEF\xBB\xBF[Settings]\r\nName=Old\r\n"},
    {"UTF-16 with its mark", utf16le("[Settings]\r\nName=Old\r\n[Tail]\r\nKey=Value\r\n")},
    {"code-page bytes and blanks", "[Settings]\r\n  Name = Old  \r\nClub=\xC0\xE9\x98\r\n"},
    {"the section twice, no last line end", "[Settings]\r\nName=Old\r\n[settings]\r\nName=Second"},
};

void PrintTo(const KeptFileCase& c, std::ostream* out) { *out << c.what; }

class KeptFile : public ProfileStore, public ::testing::WithParamInterface<KeptFileCase> {};

TEST_P(KeptFile, IsWhatTheServiceMakesOfIt) {
  storeFile(GetParam().text);
  const fs::path narrow = folder / "narrow.ini";
  writeFileText(narrow, GetParam().text);
  const std::string narrowName = narrow.string();
  for (const auto& [key, value] : {std::pair<const char*, const char*>{"Name", "Ivan"},
                                   {"Email", "ua3xyz@example.org"},
                                   {"Claimed", "5"}}) {
    ASSERT_TRUE(WritePrivateProfileStringA("Settings", key, value, narrowName.c_str()));
  }

  ProfileSettings store(file, station::kSection);
  saveDialogKeys(store);
  EXPECT_EQ(fileBytes(file), fileBytes(narrow));
  EXPECT_EQ(ProfileSettings(file, station::kSection).read(station::kName, ""), "Ivan");
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptFile, ::testing::ValuesIn(kKeptFiles), testing::ByWhat());

ULONGLONG fileIndex(const fs::path& file) {
  HANDLE handle = CreateFileW(file.wstring().c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return known ? (ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow : 0;
}

// A file written over in place would be cut short by a kill in the middle: every save,
// the first one of a fresh store too, puts another file in its place, and leaves no draft.
TEST_F(ProfileStore, EverySaveReplacesTheFileWhole) {
  storeFile("[Settings]\r\nName=Old\r\n");
  const fs::path draft = fs::path(file.wstring() + L".new");
  ProfileSettings store(file, station::kSection);
  ULONGLONG before = fileIndex(file);
  ASSERT_NE(before, 0u);
  ASSERT_TRUE(store.write(station::kClaimed, "5"));
  EXPECT_NE(fileIndex(file), before);
  before = fileIndex(file);
  ASSERT_TRUE(store.writeAll({{station::kName, "Ivan"}, {station::kEmail, "ua3xyz@example.org"}}));
  EXPECT_NE(fileIndex(file), before);
  EXPECT_EQ(fileBytes(file), "[Settings]\r\nName=Ivan\r\nClaimed=5\r\nEmail=ua3xyz@example.org\r\n");
  EXPECT_FALSE(fs::exists(draft));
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

  // Released within the wait, the lock lets the save through: a wait no loaded machine
  // outlasts, which ends when the lock is released.
  ProfileSettings patient(file, station::kSection, 60000);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    UnlockFileEx(held, 0, 1, 0, &range);
  });
  EXPECT_TRUE(patient.write(station::kClaimed, "6"));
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

  // A save may find the file held by the other host for longer than it waits; tried again,
  // every save must get through, however slow the machine.
  int saved = 0, lost = 0;
  for (int round = 0; round < 40; ++round) {
    const std::string name = "Ivan " + std::to_string(round);
    const std::string email = std::to_string(round) + "@example.org";
    bool written = false;
    for (int tries = 0; tries < 100 && !written; ++tries) {
      written = store.writeAll({{station::kName, name}, {station::kEmail, email}});
    }
    if (!written) continue;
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

  EXPECT_EQ(saved, 40);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(ProfileSettings(file, station::kSection).read(station::kName, ""), lastName);
  EXPECT_NE(ProfileSettings(file, station::kSection).read(station::kClaimed, ""), "5");
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
}  // namespace norvel
