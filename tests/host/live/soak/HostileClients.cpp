#include "HostileClients.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace norvel::host::test {
namespace {

using Clock = std::chrono::steady_clock;

// A closed connection waits this long before it is opened again, so that refusals do not
// turn the attack into a loop on connect().
constexpr auto kReconnectPause = std::chrono::milliseconds(100);

std::string rangesRequest() {
  std::string ranges = "Range: bytes=0-";
  for (int i = 0; i < 2700; ++i) ranges += ",0-";
  return "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + ranges + "\r\n\r\n";
}

std::string headerBlock() {
  std::string block;
  for (int i = 0; block.size() < 4096; ++i) block += "X-" + std::to_string(i) + ": v\r\n";
  return block;
}

}  // namespace

const char* attackName(Attack kind) {
  switch (kind) {
    case Attack::kRanges: return "2,700 ranges";
    case Attack::kEndlessHeaders: return "headers without end";
    case Attack::kByteASecond: return "a byte a second";
    case Attack::kStalledViewer: return "a viewer that never reads";
  }
  return "";
}

struct HostileClients::Slot {
  Attack kind = Attack::kRanges;
  int fd = -1;
  std::string pending;       // what is still to be sent of the request so far
  Clock::time_point due{};   // of the next connection, or of the next slow byte
  std::size_t slowBytes = 0;
  Counts counts;
};

HostileClients::HostileClients(int port, std::vector<Attack> kinds) : port_(port) {
  for (const Attack kind : kinds) {
    slots_.emplace_back();
    slots_.back().kind = kind;
  }
  thread_ = std::thread([this] { run(); });
}

HostileClients::~HostileClients() { stop(); }

void HostileClients::stop() {
  if (running_.exchange(false) && thread_.joinable()) thread_.join();
}

void HostileClients::open(Slot& slot) {
  slot.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (slot.fd < 0) return;
  if (slot.kind == Attack::kStalledViewer) {
    const int small = 4096;
    setsockopt(slot.fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<unsigned short>(port_));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(slot.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
    ::close(slot.fd);
    slot.fd = -1;
    slot.due = Clock::now() + kReconnectPause;
    return;
  }
  switch (slot.kind) {
    case Attack::kRanges: slot.pending = rangesRequest(); break;
    case Attack::kEndlessHeaders: slot.pending = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"; break;
    case Attack::kByteASecond: slot.pending = "GET / HTTP/1.1\r\n"; break;
    case Attack::kStalledViewer: slot.pending = "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; break;
  }
  slot.due = Clock::now();
  std::lock_guard<std::mutex> hold(mutex_);
  ++slot.counts.opened;
  ++slot.counts.openNow;
}

void HostileClients::drop(Slot& slot, bool byServer) {
  ::close(slot.fd);
  slot.fd = -1;
  slot.pending.clear();
  slot.due = Clock::now() + kReconnectPause;
  std::lock_guard<std::mutex> hold(mutex_);
  --slot.counts.openNow;
  if (byServer) ++slot.counts.closedByServer;
}

void HostileClients::act(Slot& slot, short events) {
  if (events & (POLLERR | POLLHUP | POLLRDHUP)) return drop(slot, true);
  if (events & POLLIN) {
    char buffer[16384];
    const ssize_t got = ::recv(slot.fd, buffer, sizeof buffer, 0);
    if (got <= 0) return drop(slot, true);
    std::lock_guard<std::mutex> hold(mutex_);
    slot.counts.bytesReceived += static_cast<std::size_t>(got);
  }
  if (!(events & POLLOUT)) return;
  if (slot.pending.empty()) {
    if (slot.kind == Attack::kEndlessHeaders) slot.pending = headerBlock();
    if (slot.kind == Attack::kByteASecond && Clock::now() >= slot.due) {
      static constexpr char kLine[] = "X-Slow: y\r\n";
      slot.pending = std::string(1, kLine[slot.slowBytes++ % (sizeof kLine - 1)]);
      slot.due = Clock::now() + std::chrono::seconds(1);
    }
  }
  if (slot.pending.empty()) return;
  const ssize_t sent = ::send(slot.fd, slot.pending.data(), slot.pending.size(), MSG_NOSIGNAL);
  if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return drop(slot, true);
  if (sent <= 0) return;
  slot.pending.erase(0, static_cast<std::size_t>(sent));
  std::lock_guard<std::mutex> hold(mutex_);
  slot.counts.bytesSent += static_cast<std::size_t>(sent);
}

void HostileClients::run() {
  std::vector<pollfd> polled;
  std::vector<Slot*> of;
  while (running_) {
    const auto now = Clock::now();
    polled.clear();
    of.clear();
    for (Slot& slot : slots_) {
      if (slot.fd < 0 && now >= slot.due) open(slot);
      if (slot.fd < 0) continue;
      // A viewer that never reads is watched only for its end.
      short events = POLLRDHUP;
      if (slot.kind != Attack::kStalledViewer) events |= POLLIN;
      const bool wantsToSend = !slot.pending.empty() || slot.kind == Attack::kEndlessHeaders ||
                               (slot.kind == Attack::kByteASecond && now >= slot.due);
      if (wantsToSend) events |= POLLOUT;
      polled.push_back({slot.fd, events, 0});
      of.push_back(&slot);
    }
    if (::poll(polled.data(), polled.size(), 50) <= 0) continue;
    for (std::size_t i = 0; i < polled.size(); ++i)
      if (polled[i].revents) act(*of[i], polled[i].revents);
  }
  for (Slot& slot : slots_)
    if (slot.fd >= 0) drop(slot, false);
}

HostileClients::Counts HostileClients::counts(std::optional<Attack> kind) const {
  std::lock_guard<std::mutex> hold(mutex_);
  Counts all;
  for (const Slot& slot : slots_) {
    if (kind && slot.kind != *kind) continue;
    all.opened += slot.counts.opened;
    all.closedByServer += slot.counts.closedByServer;
    all.bytesSent += slot.counts.bytesSent;
    all.bytesReceived += slot.counts.bytesReceived;
    all.openNow += slot.counts.openNow;
  }
  return all;
}

}  // namespace norvel::host::test
