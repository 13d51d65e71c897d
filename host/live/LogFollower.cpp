// The follower's loop: a wake from the watcher is only a hint, the log's text decides.
#include "host/live/LogFollower.h"

#include <algorithm>

#include "host/os/Descriptors.h"
#include "host/os/Utf8Path.h"

namespace norvel::host::follow {
namespace {

constexpr std::chrono::milliseconds kRetryBlocked{250};

}  // namespace

LogFollower::LogFollower(std::filesystem::path log, const StopSignal& stop, WatchMethod method,
                         std::chrono::milliseconds pollInterval)
    : stop_(stop), tail_(log), watcher_(log, method, pollInterval) {}

LogUpdate LogFollower::current() { return update(look()); }

LogChange LogFollower::look() {
  const LogChange change = tail_.refresh();
  const bool blocked = change == LogChange::kUnchanged && outOfDescriptors();
  if (blocked && !blocked_ && note_)
    note_("norvel-host: " + utf8Text(tail_.path()) +
          " cannot be opened: the program has no file descriptor left (too many connections at once?); "
          "looking again\n");
  blocked_ = blocked;
  return change;
}

std::optional<LogUpdate> LogFollower::next(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds(0)) return std::nullopt;
    if (blocked_) {
      // No notification says when a descriptor is free again.
      if (stop_.waitFor(std::min(left, kRetryBlocked)) || stop_.hasLines()) return std::nullopt;
    } else if (!tail_.more() && watcher_.wait(stop_, left) != Wake::kChanged) {
      // What the last look left unread is read without a wait.
      return std::nullopt;
    }
    const LogChange change = look();
    if (change != LogChange::kUnchanged) return update(change);
  }
}

}  // namespace norvel::host::follow
