// Follows a log as the logger writes it: each call hands back the next change of its
// complete records, and stop (Ctrl-C, the end of input) ends the wait.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "host/os/FileWatcher.h"
#include "host/log/LogTail.h"
#include "host/os/StopSignal.h"

namespace norvel::host::follow {

struct LogUpdate {
  LogChange change = LogChange::kUnchanged;  // kAppended, kRewritten, kMissing or kNotAFile
  std::string_view text;                     // the complete records, header included
  std::size_t appendedFrom = 0;              // for kAppended: where the new ones start in text
};

class LogFollower {
 public:
  // pollInterval: how often size and time are compared besides the notification.
  LogFollower(std::filesystem::path log, const StopSignal& stop, WatchMethod method = WatchMethod::kNotification,
              std::chrono::milliseconds pollInterval = std::chrono::milliseconds(250));

  // The log as it stands now (kUnchanged for a file with no complete record yet).
  LogUpdate current();
  // Waits for the next change; nothing on stop, on a line of input, or when the time is
  // up. The text stays valid until the next call.
  std::optional<LogUpdate> next(std::chrono::milliseconds timeout = std::chrono::hours(24 * 365));

  bool stopped() const { return stop_.stopRequested(); }
  // Where a note goes when the log cannot be looked at for want of file descriptors.
  void noteTo(std::function<void(std::string_view)> note) { note_ = std::move(note); }
  // The log as it is now, looked at once more without waiting (at the end of a run).
  LogUpdate lastLook() { return update(look()); }
  // The file under the log's name is not there, or is no file, as of the last look.
  bool unreadable() const { return tail_.missing() || tail_.notAFile(); }
  std::string_view method() const { return watcher_.method(); }

 private:
  LogUpdate update(LogChange change) const { return {change, tail_.text(), tail_.appendedFrom()}; }
  // A look at the log; one that found no descriptor to open it with is said once and tried
  // again a moment later.
  LogChange look();

  const StopSignal& stop_;
  LogTail tail_;
  FileWatcher watcher_;
  std::function<void(std::string_view)> note_;
  bool blocked_ = false;
};

}  // namespace norvel::host::follow
