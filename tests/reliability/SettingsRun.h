// The plug-in with the settings file it keeps in the working folder: scoring runs whose
// claimed score is known, and what the file holds afterwards, read by the store this build
// ships.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/reliability/PlatformSettings.h"
#include "report/StationSettings.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LoadedPlugin.h"

namespace norvel::testing {

class SettingsRun : public LoadedPlugin {
 protected:
  void SetUp() override {
    LoadedPlugin::SetUp();
    std::filesystem::remove_all(plugins);
    std::filesystem::create_directories(plugins);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(plugins, ignored);
  }

  void storeFile(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string stored(const char* key) const { return PlatformSettings(file, station::kSection).read(key, "(default)"); }

  // One QSO on 20 worth 2 points and its multiplier: the score is 3.
  std::string firstRun() {
    reset();
    add("DL1ABC", "20");
    return summary();
  }
  // Then one from another continent: 2 + 4 points and two multipliers, 8.
  std::string nextRun() {
    add("W1AW", "20", "K", "NA");
    return summary();
  }

  const std::filesystem::path plugins = std::filesystem::current_path() / "Plugins";
  const std::filesystem::path file = plugins / "TOLKA.ini";
};

inline constexpr const char* kScoreThree = "Score = 2 + 1 = 3 \r\n";
inline constexpr const char* kScoreEight = "Score = 6 + 2 = 8 \r\n";

}  // namespace norvel::testing
