// The page server on Debian's libmicrohttpd, a server made for clients that may be hostile:
// one thread polls every connection (epoll), each connection's memory is a fixed pool
// (its request line and headers must fit, else 414 or 431), a connection that makes no
// progress for stalledFor is closed by the library. What it lacks is kept here: a deadline
// for the whole request (ConnectionGuard), the count of open connections (refused at once
// past the most), the caps on the request line and headers, and the viewers' streams.
#include "host/live/serve/PageServer.h"

#include <microhttpd.h>
#include <netdb.h>
#include <sys/resource.h>

#include <algorithm>
#include <optional>
#include <condition_variable>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "host/live/HostPort.h"
#include "host/live/serve/ConnectionGuard.h"
#include "host/live/serve/EventStreams.h"
#include "host/live/serve/PageState.h"

namespace norvel::host::serve {
namespace {

// The library's pool for one connection: what it reads of a request must fit in it.
constexpr std::size_t kConnectionMemory = 16 * 1024;
constexpr auto kTick = std::chrono::milliseconds(100);

int pagePort(std::string_view text) {
  const std::optional<int> port = portNumber(text, 0);
  if (!port) throw std::invalid_argument("the page's port must be a number from 0 to 65535");
  return *port;
}

// A quarter of the descriptors the process may open, so that the follower, the poster and
// the plug-in always have theirs; never fewer than the viewers and a few page loads.
int mostConnections(int asked) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return asked;
  const int quarter = static_cast<int>(std::min<rlim_t>(limit.rlim_cur / 4, 1 << 20));
  return std::min(asked, std::max(quarter, PageServer::kMostViewers + 8));
}

sockaddr_storage listenAddress(const ServeAddress& address) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address.port);
  if (getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
    throw std::runtime_error("cannot listen for the page on " + address.host + ": no such address");
  sockaddr_storage out{};
  std::memcpy(&out, found->ai_addr, std::min<std::size_t>(found->ai_addrlen, sizeof out));
  freeaddrinfo(found);
  return out;
}

MHD_Result countHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
  auto* bytes = static_cast<std::size_t*>(cls);
  *bytes += std::strlen(key) + (value ? std::strlen(value) : 0) + 4;  // ": " and the line end
  return MHD_YES;
}

// A short answer, after which the connection closes.
MHD_Result answerText(MHD_Connection* connection, unsigned status, const char* text) {
  MHD_Response* response = MHD_create_response_from_buffer(std::strlen(text), const_cast<char*>(text),
                                                           MHD_RESPMEM_PERSISTENT);
  if (!response) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain");
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  const MHD_Result queued = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return queued;
}

}  // namespace

ServeAddress parseServeAddress(std::string_view text) {
  ServeAddress address;
  const HostPortText parts = splitHostPort(text);
  if (text.starts_with('[') && (parts.fault != HostPortFault::None || !parts.port))
    throw std::invalid_argument("give the page's address as [ADDRESS]:PORT");
  if (!parts.port) {
    address.port = pagePort(text);  // a port alone, on the loopback address
    return address;
  }
  address.host = std::string(parts.host);
  address.port = pagePort(*parts.port);
  if (address.host.empty()) throw std::invalid_argument("give the page's address as ADDRESS:PORT");
  return address;
}

struct PageServer::Impl {
  Impl(const ServeAddress& address, const PageLimits& limits)
      : limits_(limits), guard_(mostConnections(limits.mostConnections), limits.requestDeadline),
        streams_(state_, kMostViewers) {
    sockaddr_storage where = listenAddress(address);
    const unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME |
                           (where.ss_family == AF_INET6 ? MHD_USE_IPv6 : 0);
    // The library's own limit stays above the guard's, which refuses first and at once
    // (the library would leave the rest waiting unaccepted).
    daemon_ = MHD_start_daemon(flags, 0, &Impl::admit, this, &Impl::onRequest, this,
                               MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&where),
                               MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(limits.mostConnections + 64),
                               MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
                               MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(limits.stalledFor.count()),
                               MHD_OPTION_NOTIFY_CONNECTION, &Impl::onConnection, this,
                               MHD_OPTION_LISTEN_BACKLOG_SIZE, static_cast<unsigned>(limits.mostConnections), MHD_OPTION_END);
    if (!daemon_)
      throw std::runtime_error("cannot listen for the page on " + address.host + ":" + std::to_string(address.port));
    const MHD_DaemonInfo* bound = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    port_ = bound ? bound->port : address.port;
    ticker_ = std::thread([this] { tick(); });
  }

  ~Impl() {
    streams_.stop();
    {
      std::lock_guard<std::mutex> hold(tickMutex_);
      stopping_ = true;
    }
    tickChanged_.notify_all();
    ticker_.join();
    // Closes every connection, whatever its client does, and ends the library's thread.
    MHD_stop_daemon(daemon_);
    if (page_) MHD_destroy_response(page_);
  }

  // Deadlines and heartbeats, until the server stops.
  void tick() {
    auto nextBeat = ConnectionGuard::Clock::now() + limits_.heartbeat;
    std::unique_lock<std::mutex> lock(tickMutex_);
    while (!tickChanged_.wait_for(lock, std::min<std::chrono::milliseconds>(kTick, limits_.heartbeat),
                                  [this] { return stopping_; })) {
      const auto now = ConnectionGuard::Clock::now();
      guard_.dropLate(now);
      if (now >= nextBeat) {
        streams_.heartbeat();
        nextBeat = now + limits_.heartbeat;
      }
    }
  }

  static MHD_Result admit(void* cls, const sockaddr*, socklen_t) {
    return static_cast<Impl*>(cls)->guard_.admit() ? MHD_YES : MHD_NO;
  }

  static void onConnection(void* cls, MHD_Connection* connection, void** context, MHD_ConnectionNotificationCode code) {
    Impl& self = *static_cast<Impl*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      const MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      *context = reinterpret_cast<void*>(static_cast<std::uintptr_t>(self.guard_.opened(fd ? fd->connect_fd : -1)));
    } else {
      self.guard_.closed(reinterpret_cast<std::uintptr_t>(*context));
    }
  }

  static MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                              const char*, const char*, std::size_t* uploadSize, void** request) {
    Impl& self = *static_cast<Impl*>(cls);
    // A body is never read: the answer goes at once and the connection closes after it.
    if (*request) {
      *uploadSize = 0;
      return MHD_YES;
    }
    *request = &self;
    const MHD_ConnectionInfo* socket = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    if (socket) self.guard_.requestIn(reinterpret_cast<std::uintptr_t>(socket->socket_context));
    return self.answer(connection, url, method);
  }

  MHD_Result answer(MHD_Connection* connection, const std::string_view url, const std::string_view method) {
    if (url.size() > kLongestRequestLine) return answerText(connection, MHD_HTTP_URI_TOO_LONG, "request line too long\n");
    std::size_t headerBytes = 0;
    const int headers = MHD_get_connection_values(connection, MHD_HEADER_KIND, countHeader, &headerBytes);
    if (headers > kMostHeaders || headerBytes > kMostHeaderBytes)
      return answerText(connection, MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE, "too many headers\n");
    const bool get = method == MHD_HTTP_METHOD_GET;
    if (url == "/" && (get || method == MHD_HTTP_METHOD_HEAD)) return MHD_queue_response(connection, MHD_HTTP_OK, page());
    if (url == "/events" && get) {
      MHD_Response* stream = streams_.open(connection);
      if (!stream) return answerText(connection, MHD_HTTP_SERVICE_UNAVAILABLE, "too many viewers\n");
      const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, stream);
      MHD_destroy_response(stream);
      return queued;
    }
    if (url == "/" || url == "/events") return answerText(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "not here\n");
    return answerText(connection, MHD_HTTP_NOT_FOUND, "not here\n");
  }

  // The page of the current version, one answer shared by every load of it (on the
  // library's one thread).
  MHD_Response* page() {
    const PageState::Rendered now = state_.current();
    if (page_ && pageVersion_ == now.version) return page_;
    auto* text = new std::string(scorePage(*now.section));
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        text->size(), text->data(), [](void* owned) { delete static_cast<std::string*>(owned); }, text);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/html; charset=utf-8");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    MHD_add_response_header(response, "Content-Security-Policy",
                            "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; "
                            "connect-src 'self'; img-src data:");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    if (page_) MHD_destroy_response(page_);  // answers in flight hold their own reference
    page_ = response;
    pageVersion_ = now.version;
    return page_;
  }

  const PageLimits limits_;
  PageState state_;
  ConnectionGuard guard_;
  EventStreams streams_;
  MHD_Daemon* daemon_ = nullptr;
  int port_ = 0;
  MHD_Response* page_ = nullptr;
  std::uint64_t pageVersion_ = 0;

  std::mutex tickMutex_;
  std::condition_variable tickChanged_;
  bool stopping_ = false;
  std::thread ticker_;
};

PageServer::PageServer(const ServeAddress& address, const PageLimits& limits)
    : impl_(std::make_unique<Impl>(address, limits)) {}

PageServer::~PageServer() = default;

int PageServer::port() const { return impl_->port_; }

void PageServer::update(PageSnapshot snapshot) {
  impl_->state_.update(std::move(snapshot));
  impl_->streams_.wake();
}

int PageServer::viewers() const { return impl_->streams_.viewers(); }

int PageServer::connections() const { return impl_->guard_.open(); }

}  // namespace norvel::host::serve
