// The page server against clients out to exhaust it, each kind as a red team sent them:
// oversized and endless requests, many ranges, a byte at a time, viewers that stop reading,
// more connections than it takes. Each must cost the server a bounded amount and leave the
// page to the next viewer; stopping the server ends every connection.
#include <chrono>
#include <functional>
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
using test::PageClient;
using test::snapshotWith;
using test::statusLine;

// Waits are bounds, generous for a loaded machine; every one ends on its condition.
constexpr auto kPatience = 30s;

std::string getPage(int port) {
  PageClient c(port);
  EXPECT_TRUE(c.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  return c.answer(kPatience);
}

bool eventually(const std::function<bool()>& done) {
  for (const auto until = PageClient::Clock::now() + kPatience; PageClient::Clock::now() < until;) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

std::string headers(int count, std::size_t valueBytes) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "X-" + std::to_string(i) + ": " + std::string(valueBytes, 'v') + "\r\n";
  return text;
}

TEST(PageUnderAttack, OversizedRequestsAreAnsweredWithTheirRefusal) {
  PageServer server({"127.0.0.1", 0});
  server.update(snapshotWith(61));
  const std::string page = getPage(server.port());
  ASSERT_EQ(statusLine(page), "HTTP/1.1 200 OK");
  std::string ranges = "Range: bytes=0-";
  for (int i = 0; i < 2700; ++i) ranges += ",0-";
  struct Case {
    const char* what;
    std::string request;
    const char* status;
  };
  const Case cases[] = {
      {"a request line past its cap", "GET /" + std::string(PageServer::kLongestRequestLine, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
       "HTTP/1.1 414 URI Too Long"},
      {"a header more than allowed", "GET / HTTP/1.1\r\nHost: x\r\n" + headers(PageServer::kMostHeaders, 1) + "\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"headers past their bytes", "GET / HTTP/1.1\r\nHost: x\r\n" + headers(2, PageServer::kMostHeaderBytes / 2) + "\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      // Ranges are not served: the page comes whole, once.
      {"2,700 ranges in 8 KB", "GET / HTTP/1.1\r\nHost: x\r\n" + ranges + "\r\n\r\n", "HTTP/1.1 200 OK"},
  };
  for (const Case& c : cases) {
    PageClient client(server.port());
    ASSERT_TRUE(client.send(c.request)) << c.what;
    const std::string answer = client.answer(kPatience);
    EXPECT_EQ(statusLine(answer), c.status) << c.what;
    EXPECT_LT(answer.size(), page.size() + 1024) << c.what;
  }
}

TEST(PageUnderAttack, EndlessRequestsAreCutOffAfterTheFirstKilobytes) {
  PageServer server({"127.0.0.1", 0});
  struct Case {
    const char* what;
    std::string prefix, filler;
  };
  const Case cases[] = {
      {"an endless request line", "GET /", std::string(4096, 'a')},
      {"an endless header line", "GET / HTTP/1.1\r\nHost: x\r\nX-Long: ", std::string(4096, 'a')},
      {"endless headers", "GET / HTTP/1.1\r\nHost: x\r\n", headers(200, 2)},
  };
  for (const Case& c : cases) {
    PageClient client(server.port());
    // What the server does not read stays in the sockets' buffers, a few megabytes on
    // loopback; a server that read on would take all of it.
    constexpr std::size_t kMost = std::size_t{256} << 20;
    const std::size_t sent = client.sendEndlessly(c.prefix, c.filler, kMost, kPatience);
    EXPECT_LT(sent, kMost / 4) << c.what;
    EXPECT_TRUE(client.closedWithin(kPatience)) << c.what;
    const std::string answer = client.received();
    if (!answer.empty()) {
      EXPECT_TRUE(answer.starts_with("HTTP/1.1 4")) << c.what << ": " << statusLine(answer);
    }
    EXPECT_EQ(statusLine(getPage(server.port())), "HTTP/1.1 200 OK") << "after " << c.what;
  }
}

// A byte at a time, as slowly as the deadline allows, from more clients than viewers.
TEST(PageUnderAttack, SlowClientsNeitherHoldThePageNorOutliveTheirDeadline) {
  PageLimits limits;
  // Long enough for all of them to connect before the first is dropped.
  limits.requestDeadline = 5s;
  PageServer server({"127.0.0.1", 0}, limits);
  std::vector<std::unique_ptr<PageClient>> slow;
  for (int i = 0; i < 100; ++i) {
    slow.push_back(std::make_unique<PageClient>(server.port()));
    ASSERT_TRUE(slow.back()->send("GET / HTTP/1.1\r\n"));
  }
  ASSERT_TRUE(eventually([&] { return server.connections() >= 100; })) << server.connections();
  // While they trickle, the page answers.
  EXPECT_EQ(statusLine(getPage(server.port())), "HTTP/1.1 200 OK");
  std::size_t dropped = 0;
  for (const auto until = PageClient::Clock::now() + kPatience; dropped < slow.size() && PageClient::Clock::now() < until;) {
    dropped = 0;
    for (auto& c : slow) dropped += !c->send("X") || c->closedWithin(0ms);
    std::this_thread::sleep_for(100ms);  // the attack's pace
  }
  EXPECT_EQ(dropped, slow.size());
  EXPECT_TRUE(eventually([&] { return server.connections() == 0; })) << server.connections();
}

TEST(PageUnderAttack, AViewerThatStopsReadingIsDroppedAndTheOthersGoOn) {
  PageLimits limits;
  limits.stalledFor = 1s;
  limits.heartbeat = 200ms;
  PageServer server({"127.0.0.1", 0}, limits);
  PageClient reader(server.port());
  ASSERT_TRUE(reader.send("GET /events HTTP/1.1\r\nHost: x\r\n\r\n"));
  PageClient stalled(server.port(), 4096);
  ASSERT_TRUE(stalled.send("GET /events HTTP/1.1\r\nHost: x\r\n\r\n"));
  ASSERT_TRUE(eventually([&] { return server.viewers() == 2; }));
  long long score = 0;
  // Big sections, until the stalled viewer's buffers are full and its time is up.
  const bool droppedIt = eventually([&] {
    server.update(snapshotWith(++score, "UA3XYZ", 256 * 1024));
    reader.readUntil("id=\"total-score\">" + std::to_string(score) + "<", kPatience);
    return server.viewers() == 1;
  });
  EXPECT_TRUE(droppedIt) << server.viewers() << " viewers after " << score << " scores";
  server.update(snapshotWith(100000));
  EXPECT_TRUE(reader.readUntil("id=\"total-score\">100000<", kPatience));
  EXPECT_TRUE(stalled.closedWithin(kPatience));
}

TEST(PageUnderAttack, PastTheMostConnectionsTheRestAreRefusedAtOnce) {
  PageLimits limits;
  limits.mostConnections = 16;
  // Longer than any wait below: a connection closed within one was refused, not timed out.
  limits.requestDeadline = 10 * kPatience;
  limits.stalledFor = std::chrono::duration_cast<std::chrono::seconds>(10 * kPatience);
  PageServer server({"127.0.0.1", 0}, limits);
  std::vector<std::unique_ptr<PageClient>> held;
  for (int i = 0; i < limits.mostConnections; ++i) held.push_back(std::make_unique<PageClient>(server.port()));
  ASSERT_TRUE(eventually([&] { return server.connections() == limits.mostConnections; })) << server.connections();
  for (int i = 0; i < 3; ++i) {
    PageClient refused(server.port());
    EXPECT_TRUE(refused.closedWithin(kPatience)) << "connection " << i << " past the most";
    EXPECT_EQ(refused.received(), "");
  }
  EXPECT_EQ(server.connections(), limits.mostConnections);
  held.clear();
  EXPECT_TRUE(eventually([&] { return server.connections() == 0; })) << server.connections();
  EXPECT_EQ(statusLine(getPage(server.port())), "HTTP/1.1 200 OK");
}

TEST(PageUnderAttack, StoppingTheServerClosesEveryConnection) {
  auto server = std::make_unique<PageServer>(ServeAddress{"127.0.0.1", 0});
  std::vector<std::unique_ptr<PageClient>> clients;
  const auto connect = [&](const std::string& request, int receiveBuffer = 0) {
    clients.push_back(std::make_unique<PageClient>(server->port(), receiveBuffer));
    if (!request.empty()) {
      EXPECT_TRUE(clients.back()->send(request));
    }
  };
  connect("");                                        // says nothing
  connect("GET / HTTP/1.1\r\nHo");                    // half a request
  connect("GET /events HTTP/1.1\r\nHost: x\r\n\r\n");  // a viewer
  connect("GET /events HTTP/1.1\r\nHost: x\r\n\r\n", 4096);  // one that stops reading
  ASSERT_TRUE(clients[2]->readUntil("event: score", kPatience));
  for (int i = 0; i < 50; ++i) server->update(snapshotWith(i, "UA3XYZ", 64 * 1024));
  ASSERT_TRUE(eventually([&] { return server->connections() == 4; })) << server->connections();
  server.reset();
  for (std::size_t i = 0; i < clients.size(); ++i) EXPECT_TRUE(clients[i]->closedWithin(kPatience)) << "client " << i;
}

}  // namespace
}  // namespace norvel::host::serve
