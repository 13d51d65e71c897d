// The native build's settings file: a small INI layer that keeps the rules users of the
// Windows profile service rely on, and replaces the file whole so a crash loses nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace norvel {

namespace ini {

// The value of key in section, blanks around it dropped; names match whatever their ASCII
// case. The first matching entry in file order counts. Nothing when there is no such entry.
std::optional<std::string> findValue(std::string_view text, std::string_view section, std::string_view key);

// text with key set to value: the entry findValue would read is rewritten in place, else the
// entry goes after the section's last entry, else a new section is appended. Every other
// byte of text stays as it was.
std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value);

}  // namespace ini

class IniSettings final : public SettingsStore {
 public:
  // The settings live in one section of file.
  IniSettings(std::filesystem::path file, std::string section)
      : file_(std::move(file)), section_(std::move(section)) {}

  // relativeName (Windows separators allowed) under the working folder as it is now, as a
  // full path, so that a later change of working folder does not move the file.
  static std::filesystem::path inWorkingFolder(std::string_view relativeName);

  const std::filesystem::path& file() const { return file_; }

  std::string read(const std::string& key, const std::string& fallback) override;
  // Creates the Plugins folder when it is missing. False, with the file untouched, when the
  // key or value cannot be kept on one line or the file cannot be read or replaced.
  bool write(const std::string& key, const std::string& value) override;
  bool writeAll(const std::vector<std::pair<std::string, std::string>>& entries) override {
    for (const auto& [key, value] : entries) {
      if (!write(key, value)) return false;
    }
    return true;
  }

 private:
  std::filesystem::path file_;
  std::string section_;
};

}  // namespace norvel
