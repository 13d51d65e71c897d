// The native build's settings file: a small INI layer that keeps the rules users of the
// Windows profile service rely on, and replaces the file whole so a crash loses nothing.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "text/IniText.h"

namespace norvel {

namespace ini {

// text with key set to value: the entry findValue would read is rewritten in place, else the
// entry goes after the first section's last entry, else a new section is appended. Every other
// byte of text stays as it was.
std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value);

}  // namespace ini

// What identifies one state of the file: a replacement gives another inode, an edit in place
// another size or modification or change time.
struct FileStamp {
  dev_t device;
  ino_t inode;
  off_t size;
  time_t modifiedSeconds;
  long modifiedNanoseconds;
  time_t changedSeconds;
  long changedNanoseconds;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

class IniSettings final : public SettingsStore {
 public:
  using Entries = std::vector<std::pair<std::string, std::string>>;

  // How long a write waits for another host that is writing the same file: a few of its
  // replacements, synced to disk, on a slow one.
  static constexpr std::chrono::milliseconds kLockWait{1000};

  // The settings live in one section of file; writers take turns by a lock on file + ".lock".
  IniSettings(std::filesystem::path file, std::string section, std::chrono::milliseconds lockWait = kLockWait);

  // relativeName (Windows separators allowed) under the working folder as it is now, as a
  // full path, so that a later change of working folder does not move the file.
  static std::filesystem::path inWorkingFolder(std::string_view relativeName);

  const std::filesystem::path& file() const { return file_; }
  const std::filesystem::path& lockFile() const { return lockFile_; }

  std::string read(const std::string& key, const std::string& fallback) override;
  // Creates the Plugins folder when it is missing. False, with the file untouched, when the
  // key or value cannot be kept on one line, the file cannot be read or replaced, or another
  // writer holds the lock past the wait.
  bool write(const std::string& key, const std::string& value) override;
  // As write, for all entries in one replacement of the file; an entry that cannot be stored
  // is left out, and then the answer is false.
  bool writeAll(const Entries& entries) override;

 private:
  struct Known {
    FileStamp stamp;
    ini::FileText file;
  };

  // What the file held when last read or written, while its stamp says it still does.
  const ini::FileText* knownIfCurrent() const;
  // The file's text now, read again only when its stamp changed; null when unreadable.
  const ini::FileText* current();
  bool writeStorable(const Entries& entries);
  std::string withEntries(std::string text, const Entries& entries) const;

  std::filesystem::path file_;
  std::filesystem::path lockFile_;
  std::string section_;
  std::chrono::milliseconds lockWait_;
  std::optional<Known> known_;
  bool trialsRemoved_ = false;
};

}  // namespace norvel
