// An entrant scored as a worker scores it: the whole log and the kept QSOs through the built
// plug-in, and a file that changed or vanished after the check read it refused by name.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "host/os/TextFile.h"
#include "host/play/EntrantScore.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PluginPath.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

TEST(EntrantScoring, TheWholeLogAndTheKeptQsosAndNoFileButTheOneTheCheckRead) {
  const fs::path file = fs::absolute("ES1BH.log");
  fs::copy_file(testing::besideExecutable("cross-hand-ES1BH.log"), file, fs::copy_options::overwrite_existing);
  const std::string bytes = testing::fileBytes(file);
  ScoreSettings settings;
  settings.pluginPath = testing::pluginPath();
  settings.all = true;  // the hand-worked logs are CW, which the plug-in's contest does not count
  std::string notes;
  EntrantScoring scoring(settings, notes);
  const EntrantJob job{file.string(), "ES1BH", bytes.size(), fileFingerprint(bytes), 10};
  const auto scored = [&](const EntrantJob& j, std::string_view kept) { return scoring.finish(scoring.prepare(j), kept); };

  const EntrantScore all = scored(job, std::string(10, '1'));
  ASSERT_EQ(all.error, "");
  ASSERT_TRUE(all.whole && all.checked);
  EXPECT_EQ(all.checked->score, all.whole->score);
  // Of its ten QSOs two are duplicates on one band, which the plug-in counts once.
  EXPECT_EQ(all.whole->total.qsos, 8);
  const EntrantScore four = scored(job, "1111000000");
  ASSERT_EQ(four.error, "");
  EXPECT_EQ(four.checked->total.qsos, 4);
  EXPECT_EQ(four.whole->score, all.whole->score);
  EXPECT_LT(four.checked->score, all.checked->score);

  EXPECT_EQ(scored(job, std::string(9, '1')).error, "the check kept QSOs the log does not have");
  EntrantJob more = job;
  more.qsos = 11;
  EXPECT_EQ(scored(more, std::string(11, '1')).error, "the log reads otherwise than it did for the check");
  std::ofstream(file, std::ios::app) << "\n";
  EXPECT_EQ(scored(job, std::string(10, '1')).error, "the file changed after it was read for the check");
  fs::remove(file);
  const std::string gone = scored(job, std::string(10, '1')).error;
  EXPECT_NE(gone.find("cannot open " + file.string()), std::string::npos) << gone;
}

}  // namespace
}  // namespace norvel::host
