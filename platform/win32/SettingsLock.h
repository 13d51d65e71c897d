// An exclusive lock on a file beside the settings file, held by one process at a time, so
// that two hosts sharing a working folder do not read, change and write the file at once.
#pragma once

#include <string>

namespace norvel {

class SettingsLock {
 public:
  // How long a save waits for another holder before it gives up.
  static constexpr unsigned long kWaitMilliseconds = 1000;

  // Waits for the lock on lockFile (made when missing) at most waitMilliseconds.
  explicit SettingsLock(const std::wstring& lockFile, unsigned long waitMilliseconds = kWaitMilliseconds);
  ~SettingsLock();
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;

  // False when another holder kept the lock past the wait: the caller leaves the file alone.
  // A lock file that cannot be made at all (a read-only folder) does not hold anyone up.
  bool acquired() const { return !busy_; }

 private:
  void* handle_ = nullptr;
  bool locked_ = false;
  bool busy_ = false;
};

}  // namespace norvel
