// The Windows build's settings file, kept by the system's private-profile service.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace norvel {

class ProfileSettings final : public SettingsStore {
 public:
  // The settings live in one section of file.
  ProfileSettings(std::string file, std::string section);

  // relativeName under the working folder as it is now, as a full path. Handed a bare
  // relative name, the service would look in the Windows folder instead.
  static std::string inWorkingFolder(std::string_view relativeName);

  const std::string& file() const { return file_; }

  std::string read(const std::string& key, const std::string& fallback) override;
  // Creates the Plugins folder when it is missing (the service does not). False, with the
  // file untouched, when the key or value cannot be kept on one line or the service fails.
  bool write(const std::string& key, const std::string& value) override;
  // One key after another: the service offers no replacement of several keys at once.
  bool writeAll(const std::vector<std::pair<std::string, std::string>>& entries) override {
    bool all = true;
    for (const auto& [key, value] : entries) all = write(key, value) && all;
    return all;
  }

 private:
  std::string file_;
  std::string section_;
  std::string folder_;
};

}  // namespace norvel
