#include "host/live/serve/ConnectionGuard.h"

#include <sys/socket.h>

namespace norvel::host::serve {

bool ConnectionGuard::admit() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return static_cast<int>(open_.size()) < most_;
}

std::uint64_t ConnectionGuard::opened(int socket) {
  std::lock_guard<std::mutex> hold(mutex_);
  const std::uint64_t key = next_++;
  open_[key] = {socket, Clock::now() + deadline_};
  return key;
}

void ConnectionGuard::requestIn(std::uint64_t key) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (const auto at = open_.find(key); at != open_.end()) at->second.requestIn = true;
}

void ConnectionGuard::closed(std::uint64_t key) {
  std::lock_guard<std::mutex> hold(mutex_);
  open_.erase(key);
}

void ConnectionGuard::dropLate(Clock::time_point now) {
  std::lock_guard<std::mutex> hold(mutex_);
  for (auto& [key, entry] : open_) {
    if (entry.requestIn || entry.dropped || now < entry.deadline) continue;
    // Under the lock that closed() takes, which the server calls before it closes the
    // socket: this cannot be a socket of another connection by then.
    shutdown(entry.socket, SHUT_RDWR);
    entry.dropped = true;
  }
}

int ConnectionGuard::open() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return static_cast<int>(open_.size());
}

}  // namespace norvel::host::serve
