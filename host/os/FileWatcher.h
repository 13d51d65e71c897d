// Wakes a live run when one file may have changed: the operating system's notification
// on the file's folder (so that a replace by rename or a file that is gone for a moment
// is seen), with a look at its size and time every poll interval as the fallback.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "host/os/StopSignal.h"

namespace norvel::host::follow {

enum class WatchMethod { kNotification, kPolling };
enum class Wake { kChanged, kTimeout, kStopped, kInput };  // kInput: lines wait on the stop signal

class FileWatcher {
 public:
  // kNotification falls back to polling where the folder cannot be watched.
  explicit FileWatcher(std::filesystem::path file, WatchMethod method = WatchMethod::kNotification,
                       std::chrono::milliseconds pollInterval = std::chrono::milliseconds(250));
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // Blocks until the file may have changed since the last wake (a false alarm is possible,
  // a missed change is not), the timeout has passed, a line came, or stop is asked for.
  Wake wait(const StopSignal& stop, std::chrono::milliseconds timeout);

  // "inotify", "directory notification" or "polling": what is in use.
  std::string_view method() const;

  struct Native;

 private:
  struct Signature {
    bool exists = false;
    std::uintmax_t size = 0;
    std::int64_t written = 0;  // in the system's finest unit: a rewrite of the same size within a second counts
    // Written so lately that another write may yet leave the same size and time (the
    // file system's clock is coarse): polling looks at the contents again.
    bool recent = false;
    bool operator==(const Signature& other) const {
      return exists == other.exists && size == other.size && written == other.written;
    }
  };
  Signature look() const;

  std::filesystem::path file_;
  std::chrono::milliseconds pollInterval_;
  Signature seen_;
  std::unique_ptr<Native> native_;  // null when polling
};

}  // namespace norvel::host::follow
