// A file written whole over whatever stands at its place: a file, a link or nothing is
// replaced in one step and nothing of the old one stays; a folder refuses and is left as it
// was, whether the new file is small or large (which take different steps natively).
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "host/os/FileReplacement.h"
#include "host/os/TextFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileBytes.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

// Runs one test body over a table of rows, each pairing what stands at the target with a size for
// the new file. The body builds that state in a folder of its own, calls replaceFileWhole once and
// then reads the disk. Only a folder at the target expects a FileError; the checks on the
// neighbouring file and on the folder's entries hold for every outcome.
enum class Standing { Nothing, File, Link, Folder };

struct ReplacementCase {
  const char* what;
  Standing standing;
  std::size_t bytes;  // of the new file
};

// The stream is a temporary, so it is flushed and closed before the next statement looks at the
// file.
void writeBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class Replacement : public ::testing::TestWithParam<ReplacementCase> {};

TEST_P(Replacement, TakesTheOldPlaceWholeOrLeavesAFolderAsItWas) {
  const ReplacementCase& row = GetParam();
  // Absolute, because a relative link target would be resolved from the link's own folder and
  // dangle.
  const fs::path folder = fs::absolute("replacement-" + testing::caseName(row.what)), target = folder / "report.txt";
  // Nothing is removed at the end, so an earlier run's files would upset the entry count.
  fs::remove_all(folder);
  fs::create_directories(folder);
  writeBytes(folder / "elsewhere.txt", "kept\n");
  if (row.standing == Standing::File) writeBytes(target, "old\n");
  if (row.standing == Standing::Folder) {
    fs::create_directories(target);
    writeBytes(target / "inside.txt", "inside\n");
  }
  if (row.standing == Standing::Link) {
    std::error_code error;
    // The overload with an error code does not throw when links are refused, so the row can be
    // skipped.
    fs::create_symlink(folder / "elsewhere.txt", target, error);
    if (error) GTEST_SKIP() << "no links here: " << error.message();
  }
  const std::string bytes(row.bytes, 'n');
  if (row.standing == Standing::Folder) {
    EXPECT_THROW(replaceFileWhole(target, bytes), FileError);
    EXPECT_EQ(testing::fileBytes(target / "inside.txt"), "inside\n");
  } else {
    replaceFileWhole(target, bytes);
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(testing::fileBytes(target).size(), row.bytes);
  }
  // In the link rows this fails if the bytes went through the link into its destination.
  EXPECT_EQ(testing::fileBytes(folder / "elsewhere.txt"), "kept\n");
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    ++entries;
    EXPECT_EQ(entry.path().filename().string().find(kPartInfix), std::string::npos) << "left behind: " << entry.path();
  }
  // elsewhere.txt and the target; the iterator does not descend, so inside.txt is not counted.
  EXPECT_EQ(entries, 2u);
}

// 3 << 20 is 3 * 1048576 = 3145728 bytes.
constexpr std::size_t kSmall = 100, kLarge = 3 << 20;

INSTANTIATE_TEST_SUITE_P(Cases, Replacement,
                         ::testing::Values(ReplacementCase{"small over nothing", Standing::Nothing, kSmall},
                                           ReplacementCase{"small over a file", Standing::File, kSmall},
                                           ReplacementCase{"small over a link", Standing::Link, kSmall},
                                           ReplacementCase{"small over a folder", Standing::Folder, kSmall},
                                           ReplacementCase{"large over nothing", Standing::Nothing, kLarge},
                                           ReplacementCase{"large over a file", Standing::File, kLarge},
                                           ReplacementCase{"large over a link", Standing::Link, kLarge},
                                           ReplacementCase{"large over a folder", Standing::Folder, kLarge}),
                         testing::ByWhat{});

}  // namespace
}  // namespace norvel::host
