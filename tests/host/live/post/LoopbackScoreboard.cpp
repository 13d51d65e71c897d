/*
 * Runs a small HTTP server on the loopback address that records posts for tests and answers them
 * as scripted. One thread accepts connections and gives each its own thread, which reads a single
 * request, stores it, then sends a normal reply or a deliberately bad one. The mutex guards the
 * stored posts, the scripted answers and the count of delivered replies. The running flag is what
 * loops poll, so stopping means clearing it and then joining the acceptor before the connection
 * threads.
 */
#include "LoopbackScoreboard.h"

#include <cctype>
#include <stdexcept>

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
using SocketLength = int;
// Winsock raises no signal when the peer has gone, so no flag is needed here.
constexpr int kSendFlags = 0;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
using SocketLength = socklen_t;
constexpr int kSendFlags = MSG_NOSIGNAL;  // a poster that gave up must not kill the test
#endif

namespace norvel::host::test {
namespace {

#if defined(_WIN32)
using Socket = SOCKET;
void closeSocket(Socket s) { closesocket(s); }
struct WinsockUp {
  WinsockUp() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
};
#else
using Socket = int;
void closeSocket(Socket s) { ::close(s); }
#endif

Socket asSocket(std::intptr_t s) { return static_cast<Socket>(s); }

// Waits at most 50 ms for the socket to be readable (or writable), so that a loop sees a
// stop soon.
bool ready(Socket s, bool forWriting = false) {
  // select overwrites the set, and on Linux the timeout too, so both are built afresh for each
  // call.
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval wait{0, 50000};
  // A failed select returns -1 and so reads as not ready, the same as a timeout. Winsock ignores
  // the first argument; elsewhere it must be the highest descriptor plus one.
  return select(static_cast<int>(s) + 1, forWriting ? nullptr : &set, forWriting ? &set : nullptr, nullptr, &wait) > 0;
}
bool readable(Socket s) { return ready(s); }

// Looks a header up in a head whose lines all end in CRLF, the last one included. The search
// starts after the first CRLF, which skips the request line. Keys are lowered before comparing, so
// name must be given in lower case; a missing header gives an empty string.
std::string header(const std::string& head, const std::string& name) {
  std::size_t at = 0;
  while ((at = head.find("\r\n", at)) != std::string::npos) {
    at += 2;
    const std::size_t colon = head.find(':', at);
    if (colon == std::string::npos) break;
    std::string key = head.substr(at, colon - at);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key == name) {
      const std::size_t end = head.find("\r\n", colon);
      std::string value = head.substr(colon + 1, end - colon - 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      return value;
    }
  }
  return {};
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Decodes one field of a URL-encoded form, or gives an empty string when it is absent. Requiring
// the start of the form or a '&' before the key keeps "call=" from matching inside "mycall=".
std::string formValue(const std::string& form, const std::string& name) {
  const std::string key = name + "=";
  std::size_t at = form.starts_with(key) ? 0 : form.find("&" + key);
  if (at == std::string::npos) return {};
  at += form[at] == '&' ? key.size() + 1 : key.size();
  std::string value;
  for (; at < form.size() && form[at] != '&'; ++at) {
    if (form[at] == '+') {
      value += ' ';
    } else if (form[at] == '%' && at + 2 < form.size() && hexDigit(form[at + 1]) >= 0 && hexDigit(form[at + 2]) >= 0) {
      // "%2B" gives 2 * 16 + 11 = 43, a '+'. A '%' without two hex digits after it is kept as it
      // stands.
      value += static_cast<char>(hexDigit(form[at + 1]) * 16 + hexDigit(form[at + 2]));
      at += 2;
    } else {
      value += form[at];
    }
  }
  return value;
}

LoopbackScoreboard::LoopbackScoreboard(int port) : port_(port) {
#if defined(_WIN32)
  static WinsockUp winsock;
#endif
  start();
}

LoopbackScoreboard::~LoopbackScoreboard() { stop(); }

void LoopbackScoreboard::start() {
  const Socket s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  int yes = 1;
  // Lets a restart bind the same port while old connections still linger in TIME_WAIT.
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<unsigned short>(port_));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 16) != 0) {
    closeSocket(s);
    throw std::runtime_error("the test's scoreboard cannot listen on port " + std::to_string(port_));
  }
  SocketLength length = sizeof address;
  // With port 0 the system picks a free one; storing it in port_ tells which it was and makes a
  // later start use it again.
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  listener_ = static_cast<std::intptr_t>(s);
  // Set before the thread exists, or acceptLoop could find it false and end at once.
  running_ = true;
  acceptor_ = std::thread([this, s] { acceptLoop(static_cast<std::intptr_t>(s)); });
}

void LoopbackScoreboard::stop() {
  // The exchange makes a second stop, such as the destructor's after an explicit one, do nothing.
  if (!running_.exchange(false)) return;
  // The acceptor is the one that appends to connections_, so once it has ended the list can be
  // walked without a lock.
  acceptor_.join();
  closeSocket(asSocket(listener_));
  for (std::thread& t : connections_) t.join();
  connections_.clear();
}

void LoopbackScoreboard::acceptLoop(std::intptr_t listener) {
  while (running_) {
    if (!readable(asSocket(listener))) continue;
    const Socket connection = accept(asSocket(listener), nullptr, nullptr);
    if (connection == static_cast<Socket>(-1)) continue;
    const auto handle = static_cast<std::intptr_t>(connection);
    connections_.emplace_back([this, handle] { serve(handle); });
  }
}

void LoopbackScoreboard::serve(std::intptr_t handle) {
  const Socket s = asSocket(handle);
  const int now = ++atOnce_;
  // Raises the high-water mark to now. A failed exchange reloads most: with now 3, if another
  // thread has just stored 4, the loop ends and 4 stays.
  for (int most = mostAtOnce_; now > most && !mostAtOnce_.compare_exchange_weak(most, now);) {
  }
  std::string request;
  std::size_t headEnd = std::string::npos, wanted = 0;
  char buffer[4096];
  while (running_) {
    if (!readable(s)) continue;
    const int got = static_cast<int>(recv(s, buffer, sizeof buffer, 0));
    if (got <= 0) break;
    request.append(buffer, static_cast<std::size_t>(got));
    // The body starts 4 bytes after headEnd: a head end at 100 and a length of 20 want 124 bytes.
    // The leading "0" turns a missing length into zero, and headEnd + 2 keeps the last header's
    // CRLF for header() to find.
    if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos)
      wanted = headEnd + 4 + std::stoul("0" + header(request.substr(0, headEnd + 2), "content-length"));
    if (headEnd != std::string::npos && request.size() >= wanted) break;
  }
  if (headEnd != std::string::npos && request.size() >= wanted) {
    ReceivedPost post;
    const std::string head = request.substr(0, headEnd + 2);
    const std::size_t pathStart = head.find(' ') + 1;
    post.path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
    post.contentType = header(head, "content-type");
    post.authorization = header(head, "authorization");
    post.body = request.substr(headEnd + 4);
    post.at = std::chrono::steady_clock::now();
    int status = 200;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      // Each complete request uses up one scripted status, even if a hostile answer follows; with
      // none left it is 200.
      if (!statuses_.empty()) {
        status = statuses_.front();
        statuses_.erase(statuses_.begin());
      }
      received_.push_back(post);
    }
    BoardAnswer hostile = answer_.load();
    {
      std::lock_guard<std::mutex> hold(mutex_);
      // A list of turns overrides answer_ and wraps round: two answers go 0, 1, 0, 1.
      if (!turns_.empty()) hostile = turns_[turn_++ % turns_.size()];
    }
    if (hostile != BoardAnswer::kScoreboard) {
      answerHostile(handle, hostile);
      // Counted out before the close, so a poster that reconnects on seeing the close does not
      // look like an overlap.
      --atOnce_;
      closeSocket(s);
      return;
    }
    // A slow scoreboard answers late, or not at all when it is stopped meanwhile.
    const auto until = std::chrono::steady_clock::now() + delay_.load();
    while (running_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (running_) {
      const std::string answer = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Failed") +
                                 "\r\nContent-Length: 3\r\nConnection: close\r\n\r\nok\n";
#if defined(_WIN32)
      send(s, answer.data(), static_cast<int>(answer.size()), kSendFlags);
#else
      send(s, answer.data(), answer.size(), kSendFlags);
#endif
      if (status == 200) {
        std::lock_guard<std::mutex> hold(mutex_);
        ++delivered_;
      }
      changed_.notify_all();
    }
  }
  --atOnce_;
  closeSocket(s);
}

// Sends all the bytes, going on after a partial send. False means the scoreboard was stopped or
// the send failed, which is what ends the endless answers.
bool LoopbackScoreboard::sendAll(std::intptr_t handle, const std::string& bytes) {
  const Socket s = asSocket(handle);
  for (std::size_t at = 0; at < bytes.size();) {
    if (!running_) return false;
    if (!ready(s, true)) continue;
#if defined(_WIN32)
    const int length = static_cast<int>(bytes.size() - at);
#else
    const std::size_t length = bytes.size() - at;
#endif
    const int n = static_cast<int>(send(s, bytes.data() + at, length, kSendFlags));
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
    sent_ += static_cast<std::size_t>(n);
  }
  return true;
}

void LoopbackScoreboard::answerHostile(std::intptr_t handle, BoardAnswer answer) {
  const std::string block(64 * 1024, 'x');
  // The head, then the same piece again and again, up to a gigabyte, while it is taken.
  const auto endless = [&](const std::string& head, const std::string& piece) {
    const std::size_t before = sent_;
    if (!sendAll(handle, head)) return;
    while (sent_ - before < (std::size_t{1} << 30) && sendAll(handle, piece)) {
    }
  };
  switch (answer) {
    case BoardAnswer::kCloseMidHeader: sendAll(handle, "HTTP/1.1 200 OK\r\nContent-Le"); break;
    case BoardAnswer::kGarbage: sendAll(handle, "garbage\r\n\r\n"); break;
    case BoardAnswer::kShortBody: sendAll(handle, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nok"); break;
    case BoardAnswer::kEndlessBody: endless("HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n", block); break;
    case BoardAnswer::kEndlessChunks:
      // Chunk sizes are hexadecimal: 10000 is 65536, the length of block.
      endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "10000\r\n" + block + "\r\n");
      break;
    case BoardAnswer::kEndlessHeader: endless("HTTP/1.1 200 OK\r\nX-Long: ", block); break;
    case BoardAnswer::kTrickle:
      if (!sendAll(handle, "HTTP/1.1 200 OK\r\n")) break;
      // The header line is 11 characters long, so i % 11 repeats it whole, one byte per send, and
      // the head never ends.
      for (std::size_t i = 0; sendAll(handle, std::string(1, "X-Slow: y\r\n"[i % 11])); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the hostile board's pace
      break;
    case BoardAnswer::kSilence:
      // A poster that closes its end makes the socket readable, which ends the wait as a stop
      // does.
      while (running_ && !readable(asSocket(handle))) {
      }
      break;
    default: break;
  }
}

// Starts again from the first answer; an empty list hands the choice back to answer_.
void LoopbackScoreboard::answerInTurn(std::vector<BoardAnswer> answers) {
  std::lock_guard<std::mutex> hold(mutex_);
  turns_ = std::move(answers);
  turn_ = 0;
}

void LoopbackScoreboard::answerWith(std::vector<int> statuses) {
  std::lock_guard<std::mutex> hold(mutex_);
  statuses_ = std::move(statuses);
}

std::vector<ReceivedPost> LoopbackScoreboard::received() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return received_;
}

// True once the running total of 200 replies reaches count, at once if it already has; false when
// the wait runs out. Hostile answers and other statuses do not count.
bool LoopbackScoreboard::waitForDelivered(std::size_t count, std::chrono::milliseconds wait) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, wait, [&] { return delivered_ >= count; });
}

}  // namespace norvel::host::test
