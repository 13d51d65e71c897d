// The native INI layer on disk: a write replaces the file whole, and a file or folder it
// cannot use is left as it is.
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "SettingsFiles.h"
#include "platform/posix/IniSettings.h"
#include "report/StationSettings.h"

namespace norvel {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using testing::writeFileText;

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class IniFile : public testing::SettingsFolder {
 protected:
  IniSettings store{file, station::kSection};
};

TEST_F(IniFile, AWriteReplacesTheFileAndNeverChangesTheOldOne) {
  const std::string before = "[Settings]\nName=Ivan\n";
  storeFile(before);
  ::chmod(file.c_str(), 0640);
  // A second name for the old file's contents: a write in place would show through it.
  fs::create_hard_link(file, folder / "old.ini");

  ASSERT_TRUE(store.write("Claimed", "12"));

  EXPECT_EQ(fileBytes(folder / "old.ini"), before);
  EXPECT_EQ(fileBytes(file), "[Settings]\nName=Ivan\nClaimed=12\n");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask, fs::perms(0640));
  // No trial file left behind; the lock file stays for the next writer.
  EXPECT_EQ(namesIn(plugins), (std::set<std::string>{"TOLKA.ini", "TOLKA.ini.lock"}));
}

TEST_F(IniFile, AValueTheFileHoldsAlreadyIsNotRewritten) {
  storeFile("[Settings]\r\nClaimed=12\r\n");
  fs::create_hard_link(file, folder / "same.ini");

  ASSERT_TRUE(store.write("Claimed", "12"));
  EXPECT_TRUE(fs::equivalent(file, folder / "same.ini"));  // not replaced by a new file

  ASSERT_TRUE(store.write("Claimed", "13"));
  EXPECT_FALSE(fs::equivalent(file, folder / "same.ini"));
  EXPECT_EQ(fileBytes(file), "[Settings]\r\nClaimed=13\r\n");
}

TEST_F(IniFile, AFolderInTheFilesPlaceIsLeftAlone) {
  fs::create_directories(file);
  EXPECT_FALSE(store.write("Claimed", "12"));
  EXPECT_EQ(store.read("Claimed", "(default)"), "(default)");
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_TRUE(fs::is_empty(plugins / "TOLKA.ini"));
  EXPECT_EQ(namesIn(plugins), (std::set<std::string>{"TOLKA.ini", "TOLKA.ini.lock"}));
}

TEST_F(IniFile, AFileThatCannotBeOpenedIsNotReplaced) {
  fs::create_directories(plugins);
  fs::create_symlink("TOLKA.ini", file);  // opening it loops
  EXPECT_FALSE(store.write("Claimed", "12"));
  EXPECT_TRUE(fs::is_symlink(file));
}

TEST_F(IniFile, AFileInThePluginsFolderPlaceIsLeftAlone) {
  writeFileText(plugins, "not a folder");
  EXPECT_FALSE(store.write("Claimed", "12"));
  EXPECT_EQ(store.read("Claimed", "(default)"), "(default)");
  EXPECT_EQ(fileBytes(plugins), "not a folder");
}

}  // namespace
}  // namespace norvel
