// The native INI layer on disk: a write replaces the file whole, and a file or folder it
// cannot use is left as it is.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "SettingsFiles.h"
#include "platform/posix/IniSettings.h"
#include "report/StationSettings.h"
#include "tests/support/CaseName.h"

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

TEST_F(IniFile, AWriteRemovesTrialFilesAKilledWriterLeftAndNoOtherFile) {
  storeFile("[Settings]\r\nClaimed=1\r\n");
  for (const char* name : {"TOLKA.ini.new-4242-0", "TOLKA.ini.new-1-17", "TOLKA.ini.new-notes", "TOLKA.ini.new",
                           "TOLKA.ini.new-1-", "Other.ini.new-1-0", "TOLKA.ini.old"}) {
    writeFileText(plugins / name, "left");
  }
  ASSERT_EQ(store.read("Claimed", ""), "1");
  ASSERT_TRUE(store.write("Claimed", "1")) << "a value the file holds already";
  EXPECT_EQ(namesIn(plugins), (std::set<std::string>{"TOLKA.ini", "TOLKA.ini.lock", "TOLKA.ini.new-notes",
                                                      "TOLKA.ini.new", "TOLKA.ini.new-1-", "Other.ini.new-1-0",
                                                      "TOLKA.ini.old"}));
  EXPECT_EQ(fileBytes(file), "[Settings]\r\nClaimed=1\r\n");
}

struct RefusedBatchCase {
  const char* what;
  IniSettings::Entries entries;
  const char* after;  // the file once the storable entries are in
};

const RefusedBatchCase kRefusedBatches[] = {
    {"a value with a line end among good ones", {{"Name", "Bob"}, {"Email", "b@x\r\nClub=X"}, {"Club", "RRC"}},
     "[Settings]\r\nName=Bob\r\nClub=RRC\r\n"},
    {"a bad key last", {{"Name", "Bob"}, {"Club", "RRC"}, {"[Other", "x"}}, "[Settings]\r\nName=Bob\r\nClub=RRC\r\n"},
    {"a bad key first", {{"", "x"}, {"Name", "Bob"}}, "[Settings]\r\nName=Bob\r\nClub=Old\r\n"},
    {"nothing storable", {{"Name", std::string("B\0b", 3)}}, "[Settings]\r\nName=Ann\r\nClub=Old\r\n"},
};

class RefusedBatch : public testing::SettingsFolder, public ::testing::WithParamInterface<RefusedBatchCase> {};

// What cannot be stored is left out as a write of its own would be; the rest still go in.
TEST_P(RefusedBatch, StoresTheOthersAndSaysSomeWereLeftOut) {
  storeFile("[Settings]\r\nName=Ann\r\nClub=Old\r\n");
  IniSettings store(file, station::kSection);
  EXPECT_FALSE(store.writeAll(GetParam().entries));
  EXPECT_EQ(fileBytes(file), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedBatch, ::testing::ValuesIn(kRefusedBatches), testing::ByWhat());

TEST_F(IniFile, SeveralEntriesGoInOneReplacement) {
  storeFile("[Settings]\r\nName=Ann\r\nClaimed=7\r\n");
  fs::create_hard_link(file, folder / "old.ini");
  ASSERT_TRUE(store.writeAll({{"Name", "Bob"}, {"Email", "b@x"}, {"Name", "Carl"}, {"Club", "\"RRC\""}}));
  EXPECT_EQ(fileBytes(file), "[Settings]\r\nName=Carl\r\nClaimed=7\r\nEmail=b@x\r\nClub=\"\"RRC\"\"\r\n");
  EXPECT_EQ(fileBytes(folder / "old.ini"), "[Settings]\r\nName=Ann\r\nClaimed=7\r\n");
  EXPECT_EQ(store.read("Club", ""), "\"RRC\"");
}

// Edits made while the store remembers the file: each must be seen by the next read, and the
// next write of the value the store last wrote must put it back.
struct OutsideEditCase {
  const char* what;
  void (*edit)(const fs::path& file, const std::string& text);
};

const OutsideEditCase kOutsideEdits[] = {
    {"replaced by a file of the same size",
     [](const fs::path& file, const std::string& text) {
       writeFileText(file.string() + ".editor", text);
       fs::rename(file.string() + ".editor", file);
     }},
    {"rewritten in place at the same size, its time set back",
     [](const fs::path& file, const std::string& text) {
       const auto time = fs::last_write_time(file);
       writeFileText(file, text);
       fs::last_write_time(file, time - std::chrono::seconds(10));
     }},
    {"rewritten in place at another size", [](const fs::path& file, const std::string& text) {
       writeFileText(file, text + "; edited\r\n");
     }},
};

class OutsideEdit : public testing::SettingsFolder, public ::testing::WithParamInterface<OutsideEditCase> {};

TEST_P(OutsideEdit, IsNoticedByTheNextReadAndWrite) {
  IniSettings store(file, station::kSection);
  ASSERT_TRUE(store.write("Claimed", "12"));
  ASSERT_EQ(store.read("Claimed", ""), "12");
  ASSERT_EQ(fileBytes(file), "[Settings]\r\nClaimed=12\r\n");

  GetParam().edit(file, "[Settings]\r\nClaimed=99\r\n");
  EXPECT_EQ(store.read("Claimed", ""), "99");
  GetParam().edit(file, "[Settings]\r\nClaimed=98\r\n");
  ASSERT_TRUE(store.write("Claimed", "12"));
  EXPECT_EQ(IniSettings(file, station::kSection).read("Claimed", ""), "12");
}

INSTANTIATE_TEST_SUITE_P(Cases, OutsideEdit, ::testing::ValuesIn(kOutsideEdits), testing::ByWhat());

}  // namespace
}  // namespace norvel
