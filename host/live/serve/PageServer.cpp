#include "host/live/serve/PageServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

#include "host/live/HostPort.h"

namespace norvel::host::serve {
namespace {

// A comment line this often shows whether a viewer is still there.
constexpr auto kHeartbeat = std::chrono::seconds(5);

int pagePort(std::string_view text) {
  const std::optional<int> port = portNumber(text, 0);
  if (!port) throw std::invalid_argument("the page's port must be a number from 0 to 65535");
  return *port;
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

PageServer::PageServer(const ServeAddress& address) : server_(std::make_unique<httplib::Server>()) {
  httplib::Server& s = *server_;
  // Each viewer's stream holds a thread; a few more answer page loads meanwhile.
  s.new_task_queue = [] { return new httplib::ThreadPool(kMostViewers + 8); };
  s.set_keep_alive_timeout(2);
  s.set_read_timeout(5);
  s.set_payload_max_length(16 * 1024);
  // The library's default lets a second program listen on the same port (SO_REUSEPORT) and
  // take half the viewers; a restart still finds the port free of the last run's connections.
  s.set_socket_options([](socket_t socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
  });

  s.Get("/", [this](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; connect-src 'self'; img-src data:");
    res.set_content(scorePage(*current().section), "text/html; charset=utf-8");
  });

  s.Get("/events", [this](const httplib::Request&, httplib::Response& res) {
    if (++viewers_ > kMostViewers) {
      --viewers_;
      res.status = 503;
      res.set_content("too many viewers\n", "text/plain");
      return;
    }
    res.set_header("Cache-Control", "no-store");
    auto seen = std::make_shared<std::uint64_t>(0);
    auto opened = std::make_shared<bool>(false);
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, seen, opened](std::size_t, httplib::DataSink& sink) {
          if (!*opened) {
            *opened = true;
            // What the page has when it loads may already be out of date: the first event is the current section.
            const Rendered now = current();
            *seen = now.version;
            const std::string first = "retry: 2000\n\n" + sectionEvent(*now.section, now.version);
            return sink.write(first.data(), first.size());
          }
          if (!waitForNewer(*seen)) return false;
          const Rendered now = current();
          if (now.version <= *seen) {
            static constexpr std::string_view heartbeat = ": still here\n\n";
            return sink.write(heartbeat.data(), heartbeat.size());
          }
          *seen = now.version;
          const std::string event = sectionEvent(*now.section, now.version);
          return sink.write(event.data(), event.size());
        },
        [this](bool) { --viewers_; });
  });

  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.status == 404 || res.status == 405 || res.status == 400) res.set_content("not here\n", "text/plain");
  });

  if (address.port == 0) {
    port_ = s.bind_to_any_port(address.host);
    if (port_ < 0) port_ = 0;
  } else if (s.bind_to_port(address.host, address.port)) {
    port_ = address.port;
  }
  if (port_ == 0) throw std::runtime_error("cannot listen for the page on " + address.host + ":" + std::to_string(address.port));
  listener_ = std::thread([this] {
    server_->listen_after_bind();
    listenerEnded_ = true;
  });
  // stop() does nothing to a server that is not running yet, so the destructor could not
  // end one that it came to too soon.
  while (!server_->is_running() && !listenerEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PageServer::~PageServer() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  server_->stop();
  if (listener_.joinable()) listener_.join();
}

void PageServer::update(PageSnapshot snapshot) {
  auto shared = std::make_shared<const PageSnapshot>(std::move(snapshot));
  {
    std::lock_guard<std::mutex> hold(mutex_);
    latest_.swap(shared);
    ++version_;
  }
  changed_.notify_all();
  // The snapshot before is let go here, outside the lock.
}

bool PageServer::waitForNewer(std::uint64_t seen) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, kHeartbeat, [&] { return stopping_ || version_ != seen; });
  return !stopping_;
}

PageServer::Rendered PageServer::current() {
  std::shared_ptr<const PageSnapshot> snapshot;
  std::uint64_t version = 0;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    snapshot = latest_;
    version = version_;
  }
  std::lock_guard<std::mutex> hold(renderMutex_);
  // Never back to an older version than a viewer may have had.
  if (!rendered_.section || rendered_.version < version) {
    rendered_.version = version;
    rendered_.section = std::make_shared<const std::string>(snapshot ? scoreSection(*snapshot) : waitingSection());
  }
  return rendered_;
}

}  // namespace norvel::host::serve
