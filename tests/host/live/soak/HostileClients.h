// Connections to the page server out to exhaust it, as many as asked and kept up for as
// long as the attack runs: each closed one is opened again. Of four kinds: requests with
// 2,700 ranges, headers without end, a byte a second, and viewers that never read.
// Loopback only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace norvel::host::test {

enum class Attack { kRanges, kEndlessHeaders, kByteASecond, kStalledViewer };
const char* attackName(Attack kind);

class HostileClients {
 public:
  // One connection of each kind in kinds, on 127.0.0.1:port, from a thread of its own.
  HostileClients(int port, std::vector<Attack> kinds);
  // Closes every connection.
  ~HostileClients();
  HostileClients(const HostileClients&) = delete;
  HostileClients& operator=(const HostileClients&) = delete;

  struct Counts {
    std::size_t opened = 0;          // connections, reconnections included
    std::size_t closedByServer = 0;  // ended by the server: refused, answered, cut off, timed out
    std::size_t bytesSent = 0, bytesReceived = 0;
    std::size_t openNow = 0;
  };
  // Of all the connections, or of one kind's.
  Counts counts(std::optional<Attack> kind = std::nullopt) const;
  // Ends the attack: every connection closed, none opened again.
  void stop();

 private:
  struct Slot;
  void run();
  void open(Slot& slot);
  void drop(Slot& slot, bool byServer);
  void act(Slot& slot, short events);

  const int port_;
  std::vector<Slot> slots_;
  std::atomic<bool> running_{true};
  mutable std::mutex mutex_;
  std::thread thread_;
};

}  // namespace norvel::host::test
