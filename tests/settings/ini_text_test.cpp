// The native INI layer's rules on file text: what a read finds, and what a write changes
// (and, byte for byte, what it leaves alone).
#include <string>

#include <gtest/gtest.h>

#include "platform/posix/IniSettings.h"
#include "text/IniText.h"
#include "tests/support/CaseName.h"

namespace norvel {
namespace {

struct FindCase {
  const char* what;
  const char* text;
  const char* expected;  // null: no entry
  const char* key = "Name";
};

const FindCase kFindCases[] = {
    {"heading and key indented", "  [ settings ]\n\tNAME\t=\tIvan\t\n", "Ivan"},
    {"a carriage return before the line feed is no part of the value", "[Settings]\r\nName=Ivan\r\n", "Ivan"},
    {"the last line may lack its line end", "[Settings]\nName=Ivan", "Ivan"},
    {"the first of two entries counts", "[Settings]\nName=Ivan\nname=Petr\n", "Ivan"},
    {"only the first of two sections is read", "[Settings]\nClub=C\n[Other]\nName=X\n[settings]\nName=Ivan\n", nullptr},
    {"the first section's entry wins over the second's", "[settings]\nName=Ivan\n[Settings]\nName=Petr\n", "Ivan"},
    {"an entry before any heading belongs to no section", "Name=Ivan\n[Settings]\nClub=C\n", nullptr},
    {"a semicolon comment is no entry", "[Settings]\n;Name=Ivan\n", nullptr},
    {"a hash comment is no entry", "[Settings]\n# Name=Ivan\n", nullptr},
    {"a line without an equals sign is no entry", "[Settings]\nName\n", nullptr},
    {"a heading of a longer name is another section", "[Settings2]\nName=Ivan\n", nullptr},
    {"a heading without its bracket still ends the section", "[Settings]\n[Other\nName=Ivan\n", nullptr},
    {"bytes above 127 do not fold", "[Settings]\nN\xC4me=Ivan\n", nullptr, "N\xE4me"},
    // A CR alone ends a line, as the Windows service reads it: what follows it in a hand-edited
    // file is no part of the value, so no fake line can ride into the report's header.
    {"a bare CR ends the Name value", "[Settings]\r\nName=Ivan\rQSO: 14000 PS 2026-01-01\r\n", "Ivan"},
    {"a bare CR ends the Email value", "[Settings]\r\nEmail=a@b.c\rEND-OF-LOG:\r\n", "a@b.c", "Email"},
    {"a bare CR ends the Club value", "[Settings]\nClub=RRC\r\rQSO: x\n", "RRC", "Club"},
    {"a bare CR ends the Operators value", "[Settings]\r\nOperators=UA3XYZ\r CATEGORY: x\r\n", "UA3XYZ",
     "Operators"},
    {"the line after a bare CR is a line of its own", "[Settings]\r\nName=Ivan\rClub=RRC\r\n", "RRC", "Club"},
    {"a file of bare CR lines is read", "[Settings]\rClub=C\rName=Ivan\r", "Ivan"},
};

class IniFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(IniFind, ReadsTheEntryOfTheSection) {
  const FindCase& c = GetParam();
  const auto value = ini::findValue(c.text, "Settings", c.key);
  if (c.expected) {
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, c.expected);
  } else {
    EXPECT_FALSE(value.has_value()) << *value;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IniFind, ::testing::ValuesIn(kFindCases), testing::ByWhat());

struct WriteCase {
  const char* what;
  const char* before;
  const char* after;  // with Name set to Ivan
};

const WriteCase kWriteCases[] = {
    {"an empty file gets the section in CR LF lines", "", "[Settings]\r\nName=Ivan\r\n"},
    {"an entry is rewritten in place", "; top\n[Settings]\nClub=C\n  name = Petr \nEmail=E\n",
     "; top\n[Settings]\nClub=C\nName=Ivan\nEmail=E\n"},
    {"a new entry follows the section's last entry",
     "[Settings]\nClub=C\n; next: Other=X\n\n[Other]\nName=X\n",
     "[Settings]\nClub=C\nName=Ivan\n; next: Other=X\n\n[Other]\nName=X\n"},
    {"a new entry goes to the first of two sections", "[Settings]\nA=1\n[Other]\n[settings]\nB=2\n",
     "[Settings]\nA=1\nName=Ivan\n[Other]\n[settings]\nB=2\n"},
    {"a new entry follows a heading with no entries", "[Settings]\n[Other]\nA=1\n", "[Settings]\nName=Ivan\n[Other]\nA=1\n"},
    {"a missing section is appended after a last line without its line end", "[Other]\nA=1",
     "[Other]\nA=1\n[Settings]\nName=Ivan\n"},
    {"a section at the end without a last line end", "[Settings]\nClub=C", "[Settings]\nClub=C\nName=Ivan\n"},
    {"a file of one line without its line end gets CR LF lines", "[Settings]", "[Settings]\r\nName=Ivan\r\n"},
    {"a file of CR LF lines gets CR LF lines", "[Other]\r\nA=1\r\n", "[Other]\r\nA=1\r\n[Settings]\r\nName=Ivan\r\n"},
    {"only the entry a read finds is rewritten", "[Settings]\nName=Petr\nName=Olga\n", "[Settings]\nName=Ivan\nName=Olga\n"},
    {"an entry only in a repeated section is not the one a read sees",
     "[Settings]\nClub=C\n[Other]\n[settings]\nName=Petr\n",
     "[Settings]\nClub=C\nName=Ivan\n[Other]\n[settings]\nName=Petr\n"},
    {"entries of other sections are not touched", "[Other]\nName=Petr\n", "[Other]\nName=Petr\n[Settings]\nName=Ivan\n"},
    {"an entry is rewritten up to a bare CR", "[Settings]\r\nName=Petr\rQSO: x\r\n",
     "[Settings]\r\nName=Ivan\rQSO: x\r\n"},
    {"a file of bare CR lines gets bare CR lines", "[Other]\rA=1\r", "[Other]\rA=1\r[Settings]\rName=Ivan\r"},
    {"a new entry follows an entry ended by a bare CR", "[Settings]\nClub=C\r[Other]\n",
     "[Settings]\nClub=C\rName=Ivan\n[Other]\n"},
};

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyTheEntry) {
  const WriteCase& c = GetParam();
  const std::string after = ini::withValue(c.before, "Settings", "Name", "Ivan");
  EXPECT_EQ(after, c.after);
  EXPECT_EQ(ini::findValue(after, "Settings", "Name"), "Ivan");
}

INSTANTIATE_TEST_SUITE_P(Cases, IniWrite, ::testing::ValuesIn(kWriteCases), testing::ByWhat());

}  // namespace
}  // namespace norvel
