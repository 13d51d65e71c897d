// The page server's connections counted and held to their deadlines: a slot for each open
// connection, no more than the most (the rest are refused at once), and a connection whose
// request is not in whole by its deadline (a client sending a byte a second) shut down.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>

namespace norvel::host::serve {

class ConnectionGuard {
 public:
  using Clock = std::chrono::steady_clock;
  ConnectionGuard(int most, std::chrono::milliseconds requestDeadline) : most_(most), deadline_(requestDeadline) {}

  // Whether one more connection may open now.
  bool admit() const;
  // A connection opened on socket; the key names it to the calls below.
  std::uint64_t opened(int socket);
  // Its request came in whole: no deadline from now on (the answer has its own).
  void requestIn(std::uint64_t key);
  // The connection is closed, or about to be: its socket is no longer touched.
  void closed(std::uint64_t key);
  // Shuts down the sockets of the requests still coming in past their deadline; the server
  // then closes them as a client's end.
  void dropLate(Clock::time_point now);
  int open() const;

 private:
  struct Entry {
    int socket = -1;
    Clock::time_point deadline;
    bool requestIn = false, dropped = false;
  };
  const int most_;
  const std::chrono::milliseconds deadline_;
  mutable std::mutex mutex_;
  std::map<std::uint64_t, Entry> open_;
  std::uint64_t next_ = 1;
};

}  // namespace norvel::host::serve
