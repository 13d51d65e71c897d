// Serves the scoreboard page to browsers on the station's screens: GET / for the page and
// GET /events for its updates (server-sent events), nothing else, no file from the disk.
// Whoever connects, it stays small: every connection has a bounded request (its line, its
// headers, a deadline to send it whole), an answer that a client must keep taking or be
// dropped, and a slot among the most open at once; the rest are refused at once. One thread
// of the server's serves them all, so the live run only hands over snapshots.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "host/show/ScorePage.h"

namespace norvel::host::serve {

struct ServeAddress {
  std::string host = "127.0.0.1";  // the loopback address unless one is given
  int port = 0;                    // 0: any free port
};

// "8080" (loopback), "0.0.0.0:8080", "[::1]:8080". Throws std::invalid_argument.
ServeAddress parseServeAddress(std::string_view text);

// What one connection may cost; tests shorten the times.
struct PageLimits {
  // Viewers and page loads together, at most a quarter of the process's descriptors.
  int mostConnections = 256;
  // From the connection to the end of its request's headers.
  std::chrono::milliseconds requestDeadline{std::chrono::seconds(10)};
  // A connection that takes nothing of its answer (or sends nothing) this long is dropped.
  std::chrono::seconds stalledFor{10};
  // How often a viewer hears from a server with no new score.
  std::chrono::milliseconds heartbeat{std::chrono::seconds(5)};
};

class PageServer {
 public:
  // Viewers that follow the updates at once; one more is answered 503.
  static constexpr int kMostViewers = 64;
  // Past these a request is answered 414 (its line) or 431 (its headers) and closed.
  static constexpr std::size_t kLongestRequestLine = 8192, kMostHeaderBytes = 8192;
  static constexpr int kMostHeaders = 50;

  // Listens at once; throws std::runtime_error when the address cannot be bound.
  explicit PageServer(const ServeAddress& address, const PageLimits& limits = {});
  // Closes every connection and stops listening, at once.
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  int port() const;
  // The score after a QSO: returns at once; the viewers get it from the server's thread.
  void update(PageSnapshot snapshot);
  // Viewers following the updates now, and connections open now (viewers among them).
  int viewers() const;
  int connections() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace norvel::host::serve
