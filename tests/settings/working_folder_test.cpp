// The settings file under working folders of every kind Windows allows: names the host's
// code page cannot spell, a name whose best-fit spelling is another folder, and a folder
// long enough to push the file's path past MAX_PATH. Under Wine the code page is the one
// of the locale Wine runs with; CTest runs this program under the Western and the Cyrillic
// one. Natively a folder name is plain bytes and the same cases must simply work.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "SettingsFiles.h"
#include "tests/reliability/PlatformSettings.h"
#include "report/StationSettings.h"
#include "tests/support/CaseName.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace norvel {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using testing::PlatformSettings;

fs::path fromUtf8(const std::string& name) { return fs::u8path(name); }

std::string longName() {
  std::string name;
  for (int part = 0; part < 5; ++part) name += std::string(49, static_cast<char>('a' + part)) + "/";
  name.pop_back();
  return name;
}

#if defined(_WIN32)
std::wstring longForm(fs::path path) { return L"\\\\?\\" + path.make_preferred().wstring(); }

// What the test made under a folder too long for the plain calls (the scratch folder's own
// clean-up uses them).
void removeLongTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeLongTree(path);
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}
#endif

// Folders made one by one; on Windows in the long-path form, as a plain path that long
// would be refused.
void makeFolders(const fs::path& folder) {
#if defined(_WIN32)
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    if (made.wstring().size() <= 3) continue;  // the drive
    CreateDirectoryW(longForm(made).c_str(), nullptr);
  }
#else
  fs::create_directories(folder);
#endif
}


bool isFile(const fs::path& file) {
#if defined(_WIN32)
  const DWORD attributes = GetFileAttributesW(longForm(file).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
#else
  return fs::is_regular_file(file);
#endif
}

struct FolderCase {
  const char* what;
  std::string folder;  // UTF-8, under the test's own folder
  std::string twin;    // a folder beside it that must stay untouched, or empty
};

const FolderCase kFolderCases[] = {
    {"Cyrillic", "Радиостанция", ""},
    {"Western accents", "Estação Müller", ""},
    {"CJK", "無線局", ""},
    {"a name whose best fit is another folder", "Łódź", "Lódz"},
    {"a folder that puts the file past MAX_PATH", longName(), ""},
};

class WorkingFolder : public testing::SettingsFolder, public ::testing::WithParamInterface<FolderCase> {
 protected:
  void TearDown() override {
    fs::current_path(before);
#if defined(_WIN32)
    removeLongTree(longForm(folder));
#endif
  }
  fs::path before = fs::current_path();
};

TEST_P(WorkingFolder, TheSettingsAreSavedAndReadThere) {
  const FolderCase& c = GetParam();
  const fs::path working = folder / fromUtf8(c.folder);
  makeFolders(working);
  if (c.folder.size() > 200) {
    ASSERT_GE(working.native().size(), 242u);
  }
  const std::string twinText = "[Settings]\r\nName=Twin\r\nClaimed=1\r\n";
  if (!c.twin.empty()) {
    fs::create_directories(folder / fromUtf8(c.twin) / "Plugins");
    testing::writeFileText(folder / fromUtf8(c.twin) / "Plugins" / "TOLKA.ini", twinText);
  }
  fs::current_path(working);

  const fs::path resolved = PlatformSettings::inWorkingFolder(station::kFileName);
  {
    PlatformSettings store(resolved, station::kSection);
    ASSERT_TRUE(store.writeAll({{station::kName, "Ivan"}, {station::kEmail, "ua3xyz@example.org"}}));
    ASSERT_TRUE(store.write(station::kClaimed, "12"));
  }
  PlatformSettings later(resolved, station::kSection);  // the next host session
  EXPECT_EQ(later.read(station::kName, ""), "Ivan");
  EXPECT_EQ(later.read(station::kEmail, ""), "ua3xyz@example.org");
  EXPECT_EQ(later.read(station::kClaimed, ""), "12");
  EXPECT_EQ(resolved, working / "Plugins" / "TOLKA.ini");
  EXPECT_TRUE(isFile(working / "Plugins" / "TOLKA.ini"));
  if (!c.twin.empty()) {
    EXPECT_EQ(fileBytes(folder / fromUtf8(c.twin) / "Plugins" / "TOLKA.ini"), twinText);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkingFolder, ::testing::ValuesIn(kFolderCases), testing::ByWhat());

#if defined(_WIN32)

// CTest names the code page it meant this run to have; a locale Wine did not take would
// otherwise pass the cases above under the wrong code page.
TEST(CodePage, IsTheOneThisRunWasMeantFor) {
  const char* expected = std::getenv("NORVEL_EXPECT_ACP");
  if (!expected) GTEST_SKIP() << "no code page asked for";
  EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
}

// The wide calls must leave the bytes the narrow calls would: other programs and the
// operator read the file in the host's code page.
class FileBytesOfTheCodePage : public testing::SettingsFolder {};

TEST_F(FileBytesOfTheCodePage, AreWhatTheNarrowCallsWrite) {
  // Letters in both the Western and the Cyrillic code page, and the bytes they do not define.
  const std::string name = "\xC0\xE9\xF1\xFF \xD8\xB5";
  const std::string club = "\x80\x81\x8D\x8F\x90\x9D\x98 club";
  const fs::path narrow = folder / "narrow.ini";
  const std::string narrowName = narrow.string();
  for (const auto& [key, value] :
       {std::pair<const char*, std::string>{"Claimed", "7"}, {"Name", name}, {"Club", club}, {"Claimed", "8"}}) {
    ASSERT_TRUE(WritePrivateProfileStringA("Settings", key, value.c_str(), narrowName.c_str()));
  }

  PlatformSettings store(file, station::kSection);
  ASSERT_TRUE(store.write(station::kClaimed, "7"));
  ASSERT_TRUE(store.writeAll({{station::kName, name}, {station::kClub, club}}));
  ASSERT_TRUE(store.write(station::kClaimed, "8"));

  EXPECT_EQ(fileBytes(file), fileBytes(narrow));
  EXPECT_EQ(store.read(station::kName, ""), name);
  EXPECT_EQ(store.read(station::kClub, ""), club);
}

#endif

}  // namespace
}  // namespace norvel
