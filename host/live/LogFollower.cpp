// The follower's loop: a wake from the watcher is only a hint, the log's text decides.
#include "host/live/LogFollower.h"

namespace norvel::host::follow {

LogFollower::LogFollower(std::filesystem::path log, const StopSignal& stop, WatchMethod method,
                         std::chrono::milliseconds pollInterval)
    : stop_(stop), tail_(log), watcher_(log, method, pollInterval) {}

LogUpdate LogFollower::current() { return update(tail_.refresh()); }

std::optional<LogUpdate> LogFollower::next(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds(0)) return std::nullopt;
    // What the last look left unread is read without a wait.
    if (!tail_.more() && watcher_.wait(stop_, left) != Wake::kChanged) return std::nullopt;
    const LogChange change = tail_.refresh();
    if (change != LogChange::kUnchanged) return update(change);
  }
}

}  // namespace norvel::host::follow
