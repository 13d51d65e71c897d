// The Windows build's settings file, kept by the system's private-profile service.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace norvel {

class ProfileSettings final : public SettingsStore {
 public:
  // The settings live in one section of file (a full path). Keys, values and the section
  // are texts in the host's code page; the file's bytes are what the service writes for them.
  ProfileSettings(std::filesystem::path file, std::string section);
  ~ProfileSettings() override;
  ProfileSettings(const ProfileSettings&) = delete;
  ProfileSettings& operator=(const ProfileSettings&) = delete;

  // relativeName under the working folder as it is now, as a full path. Handed a bare
  // relative name, the service would look in the Windows folder instead.
  static std::filesystem::path inWorkingFolder(std::string_view relativeName);

  const std::filesystem::path& file() const { return path_; }

  // An empty file, or one without the section, is first restored from the last good copy.
  // Waits for the lock as a save does, so as not to read a save half done; past the wait it
  // reads all the same.
  std::string read(const std::string& key, const std::string& fallback) override;
  // Creates the Plugins folder when it is missing (the service does not). False, with the
  // file untouched, when the key or value cannot be kept on one line, the service fails, or
  // another process holds the file's lock too long. A value the file already holds, as
  // this store last wrote it and with the file unchanged since, is not written again.
  bool write(const std::string& key, const std::string& value) override;
  // The section is read, changed and written back whole in one call of the service, so the
  // section's other keys stay (its comment lines do not: the service does not return them).
  bool writeAll(const std::vector<std::pair<std::string, std::string>>& entries) override;

  // Beside the file: the copy of it after the last successful save, and the lock file.
  static constexpr std::wstring_view kGoodCopySuffix = L".good";
  static constexpr std::wstring_view kLockSuffix = L".lock";

 private:
  // What tells one state of the file from another: its last write and its size.
  struct Stamp {
    bool exists = false;
    unsigned long long written = 0;
    unsigned long long size = 0;
    bool directory = false;
    bool operator==(const Stamp&) const = default;
  };
  Stamp stampNow() const;

  template <class Change>
  bool save(Change change, const std::vector<std::pair<std::string, std::string>>& stored);
  void refreshLocked();
  std::string serviceRead(const std::string& key, const std::string& fallback) const;
  void pullIntoService();
  bool pushFromService();
  void restoreIfBroken();
  void keepGoodCopy();

  std::filesystem::path path_;
  std::wstring file_;     // for the file calls, in the long form where needed
  std::wstring folder_;
  std::wstring goodCopy_;
  std::wstring lockFile_;
  std::wstring service_;  // what the service is handed: the file, or a stand-in while its path is too long
  std::wstring section_;

  // The file as this store last saw it, and the stored form of each value it knows is there.
  bool seen_ = false;
  Stamp seenStamp_;
  std::map<std::string, std::string> known_;
};

}  // namespace norvel
