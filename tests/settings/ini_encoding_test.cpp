// Settings files as editors save them: behind a UTF-8 mark, or as UTF-16 of either byte order.
// Natively the values read as UTF-8, and a write gives back a whole file in the encoding it
// found, never 8-bit lines inside UTF-16.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "SettingsFiles.h"
#include "platform/posix/IniSettings.h"
#include "text/IniText.h"
#include "report/StationSettings.h"
#include "tests/support/CaseName.h"
#include "text/Text.h"

namespace norvel {
namespace {

using testing::fileBytes;

// Test-side UTF-16 of the few characters below: ASCII and CYRILLIC CAPITAL LETTER I (U+0418,
// written "\xD0\x98" in UTF-8 and marked here as '~').
std::string utf16(std::string_view text, bool big) {
  std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : text) {
    const char high = c == '~' ? '\x04' : '\0', low = c == '~' ? '\x18' : c;
    out += big ? std::string{high, low} : std::string{low, high};
  }
  return out;
}
std::string utf8(std::string_view text) { return ReplaceAll(text, "~", "\xD0\x98"); }

struct EncodedCase {
  const char* what;
  std::string (*encode)(std::string_view);  // the file's bytes for a text with '~' marks
};

const EncodedCase kEncodedCases[] = {
    {"8-bit", [](std::string_view t) { return utf8(t); }},
    {"UTF-8 behind its mark", [](std::string_view t) { return "\xEF\xBB\xBF" + utf8(t); }},
    {"UTF-16 little endian", [](std::string_view t) { return utf16(t, false); }},
    {"UTF-16 big endian", [](std::string_view t) { return utf16(t, true); }},
};

class EncodedFile : public testing::SettingsFolder, public ::testing::WithParamInterface<EncodedCase> {
 protected:
  IniSettings store{file, station::kSection};
};

TEST_P(EncodedFile, ReadsAndIsRewrittenInItsOwnEncoding) {
  const auto encode = GetParam().encode;
  storeFile(encode("[Settings]\r\nName=Iv~n\r\nClub=C\r\n[Other]\r\nX=1\r\n"));
  EXPECT_EQ(store.read(station::kName, ""), utf8("Iv~n"));
  EXPECT_EQ(store.read(station::kClub, ""), "C");

  ASSERT_TRUE(store.write(station::kClaimed, "12"));
  ASSERT_TRUE(store.writeAll({{station::kEmail, "e@x"}, {station::kName, utf8("~van")}}));
  EXPECT_EQ(fileBytes(file), encode("[Settings]\r\nName=~van\r\nClub=C\r\nClaimed=12\r\nEmail=e@x\r\n[Other]\r\nX=1\r\n"));

  IniSettings fresh(file, station::kSection);
  EXPECT_EQ(fresh.read(station::kName, ""), utf8("~van"));
  EXPECT_EQ(fresh.read(station::kClaimed, ""), "12");
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodedFile, ::testing::ValuesIn(kEncodedCases), testing::ByWhat());

struct UnwritableCase {
  const char* what;
  std::string bytes;
  std::string value;  // written as Claimed
};

const UnwritableCase kUnwritableCases[] = {
    {"UTF-16 of an odd length", utf16("[Settings]\r\nName=Ivan\r\n", false) + "x", "12"},
    {"UTF-16 with a lone surrogate", utf16("[Settings]\r\nName=Iv", false) + std::string("\x00\xD8", 2) + utf16("n\r\n", false).substr(2),
     "12"},
    {"UTF-16 with a low surrogate first", utf16("[Settings]\r\nName=", true).append("\xDC\x00", 2), "12"},
    {"a value that is not UTF-8, for a UTF-16 file", utf16("[Settings]\r\nName=Ivan\r\n", true), "\xE9t\xE9"},
};

class UnwritableEncoding : public testing::SettingsFolder, public ::testing::WithParamInterface<UnwritableCase> {
 protected:
  IniSettings store{file, station::kSection};
};

// Rewriting would not give back the bytes the file holds, or would mix encodings: it is left
// untouched, and the plug-in scores on.
TEST_P(UnwritableEncoding, LeavesTheFileUntouched) {
  storeFile(GetParam().bytes);
  EXPECT_FALSE(store.write(station::kClaimed, GetParam().value));
  EXPECT_FALSE(store.writeAll({{station::kName, "Petr"}, {station::kClaimed, GetParam().value}}));
  EXPECT_EQ(fileBytes(file), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableEncoding, ::testing::ValuesIn(kUnwritableCases), testing::ByWhat());

TEST(SettingsEncoding, AMarkOnlyAtTheStartCounts) {
  const std::string text = "[Settings]\r\nName=\xEF\xBB\xBFIvan\r\n";
  const auto decoded = ini::decodeFile(text);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->encoding, ini::Encoding::Plain);
  EXPECT_EQ(decoded->text, text);
}

}  // namespace
}  // namespace norvel
