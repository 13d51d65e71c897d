// A client of the page server on plain sockets, as browsers and attackers connect: a
// request sent whole, bit by bit or without end, and what came back read within a bound.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace norvel::host::test {

class PageClient {
 public:
  using Clock = std::chrono::steady_clock;

  // receiveBuffer: the socket's own, before it connects (small for a viewer that stops reading).
  explicit PageClient(int port, int receiveBuffer = 0) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (receiveBuffer > 0) setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~PageClient() { close(); }
  PageClient(const PageClient&) = delete;
  PageClient& operator=(const PageClient&) = delete;

  void close() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
  }
  bool send(const std::string& bytes) {
    return connected_ && ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Sends the prefix, then the filler again and again until the server closes or refuses
  // what comes, or most bytes went, or wait is over. Returns the bytes that went.
  std::size_t sendEndlessly(const std::string& prefix, const std::string& filler, std::size_t most,
                            std::chrono::milliseconds wait) {
    if (!send(prefix)) return 0;
    fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
    std::size_t sent = prefix.size();
    const auto until = Clock::now() + wait;
    while (sent < most && Clock::now() < until) {
      pollfd p{socket_, POLLOUT, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      if (p.revents & (POLLERR | POLLHUP)) break;
      const ssize_t n = ::send(socket_, filler.data(), filler.size(), MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
      if (n > 0) sent += static_cast<std::size_t>(n);
    }
    fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) & ~O_NONBLOCK);
    return sent;
  }
  // Reads until text has come (true), the server closed, or wait is over.
  bool readUntil(const std::string& text, std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    while (received_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0 || closed_) return false;
      pollfd p{socket_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
      char buffer[8192];
      const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
      if (got <= 0) {
        closed_ = true;
        return received_.find(text) != std::string::npos;
      }
      received_.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
  }
  // Whether the server closed the connection (an end or a reset) within wait; what came
  // before is kept.
  bool closedWithin(std::chrono::milliseconds wait) {
    readUntil(std::string("\x01never", 6), wait);
    return closed_;
  }
  // The whole answer of a request the server closes, or at most wait of it.
  std::string answer(std::chrono::milliseconds wait = std::chrono::milliseconds(3000)) {
    closedWithin(wait);
    return received_;
  }
  const std::string& received() const { return received_; }

 private:
  int socket_;
  bool connected_ = false, closed_ = false;
  std::string received_;
};

inline std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

}  // namespace norvel::host::test
