// Settings files that no editor should leave but a disk or a user can: binary, lines of
// 100,000 bytes, no section, duplicate keys, CR-only line ends. The plug-in must score as
// ever, keep what the file held, and store the claimed score where it reads back.
#include <random>
#include <string>

#include "tests/reliability/SettingsRun.h"
#include "tests/support/CaseName.h"

namespace norvel::testing {
namespace {

std::string binaryBytes() {
  std::minstd_rand bytes(7);  // fully specified by the standard: the same file everywhere
  std::string text(4096, '\0');
  for (char& c : text) c = static_cast<char>(bytes() & 0xff);
  return text;
}

std::string longLines() {
  return "[Settings]\r\nName=" + std::string(100000, 'N') + "\r\n" + std::string(100000, 'x') + "\r\nClub=C\r\n";
}

struct BadFileCase {
  const char* what;
  std::string (*text)();
  const char* key;       // a key whose reading is known, if any
  std::string expected;  // what it reads as, before the plug-in writes and after
};

const BadFileCase kBadFiles[] = {
    {"binary", binaryBytes, nullptr, ""},
    {"100000 byte lines", longLines, "Name", std::string(9999, 'N')},
    {"no section", [] { return std::string("Name=Ann\r\nClaimed=5\r\n"); }, "Name", "(default)"},
    {"duplicate keys", [] { return std::string("[Settings]\r\nName=Ann\r\nName=Bob\r\nClaimed=1\r\nClaimed=2\r\n"); },
     "Name", "Ann"},
    {"CR only line ends", [] { return std::string("[Settings]\rName=Ann\rClaimed=5\r"); }, nullptr, ""},
    {"a bare CR at the end", [] { return std::string("[Settings]\r\nName=Ann\r"); }, "Name", "Ann"},
};

class BadSettingsFile : public SettingsRun, public ::testing::WithParamInterface<BadFileCase> {
 protected:
  std::string probe() const {
    std::string seen;
    for (const char* key : {"Operators", "Name", "Address", "Email", "Club", "SoapBox"}) {
      seen += std::string(key) + "=" + stored(key) + "\n";
    }
    return seen;
  }
};

TEST_P(BadSettingsFile, ScoresKeepsWhatWasReadableAndStoresTheClaim) {
  const BadFileCase& c = GetParam();
  storeFile(c.text());
  const std::string readable = probe();
  if (c.key) {
    ASSERT_EQ(stored(c.key), c.expected);
  }

  EXPECT_NE(firstRun().find(kScoreThree), std::string::npos);
  EXPECT_EQ(stored("Claimed"), "3");
  EXPECT_EQ(probe(), readable);
  if (c.key) {
    EXPECT_EQ(stored(c.key), c.expected);
  }

  EXPECT_NE(nextRun().find(kScoreEight), std::string::npos);
  EXPECT_EQ(stored("Claimed"), "8");
  EXPECT_EQ(probe(), readable);
}

INSTANTIATE_TEST_SUITE_P(Files, BadSettingsFile, ::testing::ValuesIn(kBadFiles), ByWhat());

}  // namespace
}  // namespace norvel::testing
