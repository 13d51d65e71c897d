// The scoreboard page server on the loopback address: what it serves and refuses, the
// texts it escapes, the updates it streams, and many viewers, closed ones among them, while
// the live run hands it snapshots.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "PageClient.h"
#include "PageSnapshots.h"

#include "host/live/serve/PageServer.h"

namespace norvel::host::serve {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test::snapshotWith;
using Viewer = test::PageClient;
using test::statusLine;

std::string request(const std::string& method, const std::string& path) {
  return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
}

std::string get(int port, const std::string& method, const std::string& path) {
  Viewer v(port);
  EXPECT_TRUE(v.send(request(method, path)));
  return v.answer();
}

std::unique_ptr<Viewer> following(int port) {
  auto v = std::make_unique<Viewer>(port);
  EXPECT_TRUE(v->send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n"));
  return v;
}

TEST(PageServer, ServesThePageAndItsEventsAndNothingElse) {
  PageServer server({"127.0.0.1", 0});
  server.update(snapshotWith(61, "<script>alert(1)</script>"));
  const std::string page = get(server.port(), "GET", "/");
  ASSERT_EQ(statusLine(page), "HTTP/1.1 200 OK");
  EXPECT_NE(page.find("Content-Type: text/html; charset=utf-8"), std::string::npos);
  EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"), std::string::npos);
  EXPECT_NE(page.find("<strong id=\"total-score\">61</strong>"), std::string::npos);
  // The call shows as text; the only script is the page's own.
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(page.find("<script>"), page.rfind("<script>"));
  EXPECT_EQ(page.find("<?xml"), std::string::npos);
  // Nothing from elsewhere: no linked files, no imports.
  for (const char* link : {"src=", "href=", "@import", "url(", "<link"}) EXPECT_EQ(page.find(link), std::string::npos) << link;
  EXPECT_NE(page.find("Content-Security-Policy: default-src 'none'"), std::string::npos);

  struct Refused {
    const char* method;
    const char* path;
  };
  for (const Refused r : {Refused{"GET", "/index.html"}, {"GET", "/../../etc/passwd"}, {"GET", "/events/x"},
                          {"POST", "/"}, {"PUT", "/events"}, {"DELETE", "/"}, {"GET", "/favicon.ico"}}) {
    const std::string status = statusLine(get(server.port(), r.method, r.path));
    EXPECT_TRUE(status == "HTTP/1.1 404 Not Found" || status == "HTTP/1.1 405 Method Not Allowed" ||
                status == "HTTP/1.1 400 Bad Request")
        << r.method << " " << r.path << ": " << status;
  }
}

TEST(PageServer, AViewerGetsTheCurrentScoreThenEachNewOne) {
  PageServer server({"127.0.0.1", 0});
  auto viewer = following(server.port());
  ASSERT_TRUE(viewer->readUntil("Waiting for the first QSO", 2000ms)) << viewer->received();
  EXPECT_NE(viewer->received().find("Content-Type: text/event-stream"), std::string::npos);
  server.update(snapshotWith(35));
  EXPECT_TRUE(viewer->readUntil("data: <p class=\"score\">Score <strong id=\"total-score\">35</strong>", 2000ms))
      << viewer->received();
  server.update(snapshotWith(38));
  EXPECT_TRUE(viewer->readUntil("id=\"total-score\">38<", 2000ms));
  EXPECT_NE(viewer->received().find("event: score\n"), std::string::npos);
}

TEST(PageServer, ManyViewersAndClosedOnesLeaveTheCallerAndTheOthersAlone) {
  PageServer server({"127.0.0.1", 0});
  server.update(snapshotWith(1));
  std::vector<std::unique_ptr<Viewer>> viewers;
  for (int i = 0; i < 50; ++i) viewers.push_back(following(server.port()));
  for (auto& v : viewers) ASSERT_TRUE(v->readUntil("id=\"total-score\">1<", 5000ms));
  EXPECT_EQ(server.viewers(), 50);

  // Half of them go away; the rest and the caller carry on.
  for (std::size_t i = 0; i < viewers.size(); i += 2) viewers[i]->close();
  Clock::duration longest{};
  for (long long score = 2; score <= 300; ++score) {
    const auto before = Clock::now();
    server.update(snapshotWith(score));
    longest = std::max(longest, Clock::now() - before);
  }
  // A call that waited for a viewer would take a viewer's round trip, or for ever.
  EXPECT_LT(longest, 100ms);
  for (std::size_t i = 1; i < viewers.size(); i += 2)
    EXPECT_TRUE(viewers[i]->readUntil("id=\"total-score\">300<", 5000ms)) << "viewer " << i;

  // The closed ones are let go as soon as a write to them fails.
  const auto until = Clock::now() + 5000ms;
  while (server.viewers() > 25 && Clock::now() < until) {
    server.update(snapshotWith(301));
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(server.viewers(), 25);

  // Past the most viewers at once, one more is turned away.
  std::vector<std::unique_ptr<Viewer>> more;
  for (int i = server.viewers(); i < PageServer::kMostViewers; ++i) more.push_back(following(server.port()));
  for (auto& v : more) ASSERT_TRUE(v->readUntil("event: score", 5000ms));
  EXPECT_EQ(server.viewers(), PageServer::kMostViewers);
  EXPECT_EQ(statusLine(get(server.port(), "GET", "/events")), "HTTP/1.1 503 Service Unavailable");
  // The page itself still loads.
  EXPECT_EQ(statusLine(get(server.port(), "GET", "/")), "HTTP/1.1 200 OK");
}

TEST(PageServer, AddressesItListensOn) {
  EXPECT_EQ(parseServeAddress("8080").host + ":" + std::to_string(parseServeAddress("8080").port), "127.0.0.1:8080");
  const ServeAddress any = parseServeAddress("0.0.0.0:8081");
  EXPECT_EQ(any.host + ":" + std::to_string(any.port), "0.0.0.0:8081");
  const ServeAddress v6 = parseServeAddress("[::1]:8082");
  EXPECT_EQ(v6.host + ":" + std::to_string(v6.port), "::1:8082");
  const ServeAddress anyPort = parseServeAddress("[2001:db8::1]:0");
  EXPECT_EQ(anyPort.host + ":" + std::to_string(anyPort.port), "2001:db8::1:0");
  for (const char* bad : {"", "x", ":80", "127.0.0.1:", "127.0.0.1:70000", "[::1]8080", "[::1]", "[::1:80", "[]:80", "[::1]:",
                          "-1"})
    EXPECT_THROW(parseServeAddress(bad), std::invalid_argument) << bad;
  PageServer first({"127.0.0.1", 0});
  EXPECT_THROW(PageServer({"127.0.0.1", first.port()}), std::runtime_error);
}

}  // namespace
}  // namespace norvel::host::serve
