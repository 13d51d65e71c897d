// Serves the scoreboard page to browsers on the station's screens: GET / for the page and
// GET /events for its updates (server-sent events), nothing else, no file from the disk.
// A thread pool of its own answers them, so the live run only hands over snapshots.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "host/show/ScorePage.h"

namespace httplib {
class Server;
}

namespace norvel::host::serve {

struct ServeAddress {
  std::string host = "127.0.0.1";  // the loopback address unless one is given
  int port = 0;                    // 0: any free port
};

// "8080" (loopback), "0.0.0.0:8080", "[::1]:8080". Throws std::invalid_argument.
ServeAddress parseServeAddress(std::string_view text);

class PageServer {
 public:
  // Viewers that follow the updates at once; one more is answered 503.
  static constexpr int kMostViewers = 64;

  // Listens at once; throws std::runtime_error when the address cannot be bound.
  explicit PageServer(const ServeAddress& address);
  // Closes every viewer's stream and stops listening.
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  int port() const { return port_; }
  // The score after a QSO: returns at once; the viewers get it from the server's threads.
  void update(PageSnapshot snapshot);
  // Viewers following the updates now.
  int viewers() const { return viewers_.load(); }

 private:
  struct Rendered {
    std::uint64_t version = 0;
    std::shared_ptr<const std::string> section;
  };
  Rendered current();
  // Waits for a version after seen, at most a heartbeat; false when the server stops.
  bool waitForNewer(std::uint64_t seen);

  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread listener_;
  std::atomic<bool> listenerEnded_{false};
  std::atomic<int> viewers_{0};

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::shared_ptr<const PageSnapshot> latest_;
  std::uint64_t version_ = 0;
  bool stopping_ = false;

  std::mutex renderMutex_;  // one render per version, whatever the number of viewers
  Rendered rendered_;
};

}  // namespace norvel::host::serve
