// Scratch files for the settings tests: a folder per test, and whole-file writes in binary,
// so line ends are put on disk as they are written.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/CaseName.h"
#include "tests/support/FileBytes.h"

namespace norvel::testing {

inline void writeFileText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// A fresh folder named after the running test, under the scratch working folder.
inline std::filesystem::path freshCaseFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path folder =
      std::filesystem::current_path() / caseName((std::string(info->test_suite_name()) + "." + info->name()).c_str());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// A test's own Plugins folder and settings file path, neither made yet.
class SettingsFolder : public ::testing::Test {
 protected:
  std::filesystem::path folder = freshCaseFolder();
  std::filesystem::path plugins = folder / "Plugins";
  std::filesystem::path file = plugins / "TOLKA.ini";

  void storeFile(const std::string& text) {
    std::filesystem::create_directories(plugins);
    writeFileText(file, text);
  }
};

}  // namespace norvel::testing
