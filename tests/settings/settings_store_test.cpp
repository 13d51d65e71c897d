// The settings store this build ships, on its real file: the INI layer natively, the
// system's private-profile service on Windows (under Wine).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SettingsFiles.h"
#include "report/StationSettings.h"
#include "tests/support/CaseName.h"

#if defined(_WIN32)
#include "platform/win32/ProfileSettings.h"
using PlatformSettings = norvel::ProfileSettings;
#else
#include "platform/posix/IniSettings.h"
using PlatformSettings = norvel::IniSettings;
#endif

namespace norvel {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;

class SettingsStore : public testing::SettingsFolder {
 protected:
  PlatformSettings store{file, station::kSection};
};

struct ReadCase {
  const char* what;
  const char* file;  // null: no settings file at all
  const char* key;
  const char* expected;
};

const ReadCase kReadCases[] = {
    {"no file yields the default", nullptr, "Operators", "(default)"},
    {"no section yields the default", "[Other]\r\nName=Ivan\r\n", "Name", "(default)"},
    {"no key yields the default", "[Settings]\r\nClub=Club\r\n", "Name", "(default)"},
    {"an empty value is a value", "[Settings]\r\nName=\r\n", "Name", ""},
    {"section and key match whatever their case", "[SETTINGS]\r\nname=Ivan\r\n", "Name", "Ivan"},
    {"blanks around a value are dropped", "[Settings]\r\nName =  Ivan Petrov  \r\n", "Name", "Ivan Petrov"},
    {"a value holds the equals signs after the first", "[Settings]\r\nEmail=a=b\r\n", "Email", "a=b"},
    {"a key of another section is not read", "[Settings]\r\nClub=C\r\n[Other]\r\nName=Ivan\r\n", "Name",
     "(default)"},
    {"a longer key is another key", "[Settings]\r\nNames=Ivan\r\n", "Name", "(default)"},
    {"lines may end in LF alone", "[Settings]\nClub=C\nName=Ivan\n", "Name", "Ivan"},
    {"a pair of double quotes around a value is dropped", "[Settings]\r\nName=\"Bob\"\r\n", "Name", "Bob"},
    {"a pair of single quotes around a value is dropped", "[Settings]\r\nName='Bob'\r\n", "Name", "Bob"},
    {"quotes of two kinds are kept", "[Settings]\r\nName=\"Bob'\r\n", "Name", "\"Bob'"},
    {"a second section of the name is not read", "[Settings]\r\nClub=C\r\n[settings]\r\nName=Ivan\r\n", "Name",
     "(default)"},
    {"the first of two sections wins", "[Settings]\r\nName=Ivan\r\n[Settings]\r\nName=Petr\r\n", "Name", "Ivan"},
    {"a UTF-8 mark before the heading is skipped", "\xEF\xBB\xBF[Settings]\r\nName=Ivan\r\n", "Name", "Ivan"},
    {"a bare CR ends the value", "[Settings]\r\nName=Ivan\rQSO: x\r\n", "Name", "Ivan"},
};

class SettingsRead : public SettingsStore, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsRead, FindsTheValueOrTheDefault) {
  const ReadCase& c = GetParam();
  if (c.file) storeFile(c.file);
  EXPECT_EQ(store.read(c.key, "(default)"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsRead, ::testing::ValuesIn(kReadCases), testing::ByWhat());

TEST_F(SettingsStore, ADefaultComesBackWithoutTrailingSpaces) {
  EXPECT_EQ(store.read(station::kOperators, "UA3XYZ  "), "UA3XYZ");
  EXPECT_EQ(store.read(station::kOperators, "  UA3XYZ"), "  UA3XYZ");
}

TEST_F(SettingsStore, AReadCreatesNothing) {
  EXPECT_EQ(store.read(station::kClaimed, ""), "");
  EXPECT_FALSE(fs::exists(plugins));
}

TEST_F(SettingsStore, AWriteCreatesTheFolderAndTheFile) {
  ASSERT_FALSE(fs::exists(plugins));
  EXPECT_TRUE(store.write(station::kClaimed, "12"));
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(store.read(station::kClaimed, ""), "12");
}

TEST_F(SettingsStore, AWriteKeepsOtherKeysSectionsAndComments) {
  storeFile(
      "; station data\r\n"
      "[Other]\r\n"
      "Name=Elsewhere\r\n"
      "[Settings]\r\n"
      "Name=Ivan\r\n"
      "Club=Old club\r\n"
      "[Tail]\r\n"
      "Key=Value\r\n");
  EXPECT_TRUE(store.write(station::kClub, "New club"));
  EXPECT_TRUE(store.write(station::kEmail, "ua3xyz@example.org"));

  EXPECT_EQ(store.read(station::kName, ""), "Ivan");
  EXPECT_EQ(store.read(station::kClub, ""), "New club");
  EXPECT_EQ(store.read(station::kEmail, ""), "ua3xyz@example.org");
  const std::string text = fileBytes(file);
  for (const char* kept : {"; station data\r\n", "[Other]\r\nName=Elsewhere\r\n", "[Tail]\r\nKey=Value\r\n"}) {
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " is gone from:\n" << text;
  }
}

TEST_F(SettingsStore, AFileSavedWithAUtf8MarkKeepsItAndItsOneSection) {
  storeFile("\xEF\xBB\xBF[Settings]\r\nName=Ivan\r\n");
  EXPECT_TRUE(store.write(station::kClub, "RRC"));
  const std::string text = fileBytes(file);
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF[Settings]\r\n", 0), 0u) << text;
  EXPECT_EQ(text.find("[Settings]", 4), std::string::npos) << text;
  EXPECT_EQ(text.find("\xEF\xBB\xBF", 1), std::string::npos) << text;
  EXPECT_EQ(store.read(station::kName, ""), "Ivan");
  EXPECT_EQ(store.read(station::kClub, ""), "RRC");
}

TEST_F(SettingsStore, ALongValueIsCutToTheReadBuffer) {
  std::string longValue;
  for (int i = 0; longValue.size() < 12000; ++i) longValue += std::to_string(i % 10);
  ASSERT_TRUE(store.write(station::kSoapBox, longValue));
  EXPECT_EQ(store.read(station::kSoapBox, ""), longValue.substr(0, 9999));

  const std::string fits = longValue.substr(0, 9999);
  ASSERT_TRUE(store.write(station::kSoapBox, fits));
  EXPECT_EQ(store.read(station::kSoapBox, ""), fits);
}

struct WrittenValueCase {
  const char* what;
  const char* value;
};

const WrittenValueCase kWrittenValueCases[] = {
    {"in double quotes", "\"Thanks for the QSOs\""},
    {"in single quotes", "'73'"},
    {"two quotes alone", "\"\""},
    {"a quote at one end only", "\"Ivan"},
    {"quotes of two kinds", "\"Ivan'"},
};

class WrittenValue : public SettingsStore, public ::testing::WithParamInterface<WrittenValueCase> {};

TEST_P(WrittenValue, ComesBackAsWritten) {
  ASSERT_TRUE(store.write(station::kSoapBox, GetParam().value));
  EXPECT_EQ(store.read(station::kSoapBox, ""), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrittenValue, ::testing::ValuesIn(kWrittenValueCases), testing::ByWhat());

struct MultiLineCase {
  const char* what;
  const char* value;     // as the operator typed it
  const char* storedAs;  // the one line in the file
  const char* readBack;
};

const MultiLineCase kMultiLineCases[] = {
    {"two lines", "Main St 1\r\nTown", "Main St 1<CR><LF>Town", "Main St 1\r\nTown"},
    {"line feeds alone", "a\nb\n", "a<LF>b<LF>", "a\nb\n"},
    {"line feed before carriage return", "a\n\rb", "a<LF><CR>b", "a\n\rb"},
    {"marks typed by the operator read back as line ends", "see <CR> and <LF>", "see <CR> and <LF>",
     "see \r and \n"},
};

class MultiLineValue : public SettingsStore, public ::testing::WithParamInterface<MultiLineCase> {};

TEST_P(MultiLineValue, IsStoredOnOneLineAndReadBackDecoded) {
  const MultiLineCase& c = GetParam();
  ASSERT_TRUE(store.write(station::kAddress, station::encodeLines(c.value)));
  ASSERT_TRUE(store.write(station::kClub, "After"));
  const std::string text = fileBytes(file);
  EXPECT_NE(text.find(std::string("Address=") + c.storedAs + "\r\nClub=After"), std::string::npos) << text;
  EXPECT_EQ(station::decodeLines(store.read(station::kAddress, "")), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(Cases, MultiLineValue, ::testing::ValuesIn(kMultiLineCases), testing::ByWhat());

struct RefusedCase {
  const char* what;
  std::string key;
  std::string value;
};

const RefusedCase kRefusedCases[] = {
    {"value with a line end", station::kName, "Ivan\r\n[Other]"},
    {"value with a line feed", station::kName, "Ivan\nName=Petr"},
    {"value with a carriage return", station::kName, "Ivan\rPetr"},
    {"value with a NUL", station::kName, std::string("Ivan\0Petr", 9)},
    {"key with an equals sign", "Na=me", "x"},
    {"key with a line end", "Name\r\nClub", "x"},
    {"empty key", "", "x"},
    {"key that reads as a heading", "[Name", "x"},
    {"key that reads as a comment", ";Name", "x"},
    {"key with surrounding blanks", " Name", "x"},
};

class RefusedWrite : public SettingsStore, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedWrite, LeavesTheFileAsItWas) {
  const std::string before = "[Settings]\r\nName=Ivan\r\n";
  storeFile(before);
  EXPECT_FALSE(store.write(GetParam().key, GetParam().value));
  EXPECT_EQ(fileBytes(file), before);
  EXPECT_EQ(store.read(station::kName, ""), "Ivan");
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedWrite, ::testing::ValuesIn(kRefusedCases), testing::ByWhat());

TEST_F(SettingsStore, TheWorkingFolderFileStaysWhereItWasResolved) {
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  PlatformSettings resolved(PlatformSettings::inWorkingFolder(station::kFileName), station::kSection);
  fs::create_directories(folder / "elsewhere");
  fs::current_path(folder / "elsewhere");
  const bool written = resolved.write(station::kClaimed, "7");
  fs::current_path(before);

  EXPECT_TRUE(written);
  EXPECT_EQ(fs::path(resolved.file()), file);
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_FALSE(fs::exists(folder / "elsewhere" / "Plugins"));
}

}  // namespace
}  // namespace norvel
