// The Windows build's settings file, kept by the system's private-profile service.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/win32/SettingsLock.h"

namespace norvel {

class ProfileSettings final : public SettingsStore {
 public:
  // The settings live in one section of file (a full path). Keys, values and the section
  // are texts in the host's code page; the file's bytes are what the service writes for them.
  // A save gives up on another holder of the lock after lockWaitMilliseconds.
  ProfileSettings(std::filesystem::path file, std::string section,
                  unsigned long lockWaitMilliseconds = SettingsLock::kWaitMilliseconds);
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
  // Creates the Plugins folder when it is missing (the service does not). The service
  // writes into a copy of the file, which then replaces the file in one step, so that a
  // reader or a kill finds the old file or the new one whole: its bytes are what the
  // service makes of the file in place. False, with the file untouched, when the key or
  // value cannot be kept on one line, the service fails, or another process holds the
  // file's lock too long. A value the file already holds, as this store last wrote it and
  // with the file unchanged since, is not written again.
  bool write(const std::string& key, const std::string& value) override;
  // As write, every key in one replacement of the file.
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
  bool standsIn() const;

  // change(the service's name of the draft) writes the new content into the draft.
  template <class Change>
  bool save(Change change, const std::vector<std::pair<std::string, std::string>>& stored);
  bool writeKey(const std::wstring& file, const std::string& key, const std::string& stored) const;
  void refreshLocked();
  std::string serviceRead(const std::string& key, const std::string& fallback) const;
  void pullIntoService();
  bool prepareDraft();
  bool putDraftInPlace();
  void restoreIfBroken();
  void keepGoodCopy();

  std::filesystem::path path_;
  std::wstring file_;     // for the file calls, in the long form where needed
  std::wstring folder_;
  std::wstring goodCopy_;
  std::wstring lockFile_;
  unsigned long lockWait_;
  std::wstring service_;  // what the service is handed: the file, or a stand-in while its path is too long
  std::wstring draftFile_;     // beside the file, for the file calls: the next content until it is whole
  std::wstring serviceDraft_;  // what the service writes a save into: the draft, or the stand-in
  std::wstring section_;

  // The file as this store last saw it, and the stored form of each value it knows is there.
  bool seen_ = false;
  Stamp seenStamp_;
  std::map<std::string, std::string> known_;
};

}  // namespace norvel
