// norvel-host --follow --serve --post under attack, on loopback only: a QSO appended each
// second while hostile connections of four kinds (HostileClients.h) beat on the page and a
// hostile scoreboard answers every post with a gigabyte, garbage or half a head. Then the
// attack stops, a fresh viewer loads the page, and Ctrl-C ends the run.
//
// The soak (scripts/bench.sh): 60 s, 1,000 connections; its targets are held and printed:
// resident memory under 100 MB, every QSO's live line within 1 s of its append, the fresh
// viewer's page within 1 s, the exit within 0.5 s of the final post's end or its deadline.
// The short run (the test host.live-soak): a few QSOs, one connection of each kind, and only
// what must happen, not how soon.
//
// usage: live_soak [--short] [--seconds N] [--connections N] NORVEL_HOST
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HostileClients.h"
#include "LiveChild.h"
#include "tests/host/live/post/LoopbackScoreboard.h"
#include "tests/host/live/serve/PageClient.h"

namespace {

using namespace norvel::host::test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Settings {
  bool brief = false;  // the short run
  int seconds = 60, connections = 1000;
  std::string program;
};

// A QSO of its own call each time: "DL1AAA", "DL1AAB", ...
std::string call(int n) {
  std::string c = "DL1";
  for (int place : {676, 26, 1}) c += static_cast<char>('A' + (n / place) % 26);
  return c;
}

std::string record(int n) {
  const int minute = n % (24 * 60);
  const std::string time = std::to_string(100 + minute / 60).substr(1) + std::to_string(100 + minute % 60).substr(1);
  return "<CALL:6>" + call(n) + "<QSO_DATE:8>20240217<TIME_ON:4>" + time + "<BAND:3>" + (n % 2 ? "40m" : "20m") +
         "<MODE:3>PSK<SRX_STRING:3>123<DXCC:3>230<CONT:2>EU<STATION_CALLSIGN:6>UA3XYZ<MY_DXCC:3>054<EOR>\n";
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double megabytes(std::size_t bytes) { return static_cast<double>(bytes) / 1e6; }

int failures = 0;
void check(bool ok, const std::string& what) {
  std::printf("  %-64s %s\n", what.c_str(), ok ? "ok" : "FAILED");
  if (!ok) ++failures;
}

Settings parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--short") s.brief = true;
    else if (a == "--seconds" && i + 1 < argc) s.seconds = std::atoi(argv[++i]);
    else if (a == "--connections" && i + 1 < argc) s.connections = std::atoi(argv[++i]);
    else s.program = a;
  }
  if (s.brief) s.seconds = 3, s.connections = 4;
  if (s.program.empty()) {
    std::fprintf(stderr, "usage: live_soak [--short] [--seconds N] [--connections N] NORVEL_HOST\n");
    std::exit(2);
  }
  return s;
}

// The page as a fresh viewer loads it; empty when it did not come whole.
std::string loadPage(int port) {
  PageClient viewer(port);
  if (!viewer.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) return "";
  const std::string answer = viewer.answer(30s);
  return statusLine(answer) == "HTTP/1.1 200 OK" && answer.find("</html>") != std::string::npos ? answer : "";
}

}  // namespace

int main(int argc, char** argv) {
  const Settings s = parse(argc, argv);
  // The attackers' own descriptors: as many as the system lets this process have.
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  std::signal(SIGPIPE, SIG_IGN);

  const fs::path scratch = fs::temp_directory_path() / ("norvel-soak-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path log = scratch / "log.adi";
  int next = 0;
  std::ofstream(log, std::ios::binary) << "<EOH>\n" << record(next++);

  LoopbackScoreboard board;
  board.answerInTurn({BoardAnswer::kEndlessBody, BoardAnswer::kGarbage, BoardAnswer::kCloseMidHeader});
  LiveChild host(s.program,
                 {"--follow", "--serve", "127.0.0.1:0", "--post", board.url(), "--workdir", (scratch / "state").string(),
                  "--no-cty", "--continent", "EU", log.string()},
                 1024);
  const auto served = host.waitForErr("the score page is at http://127.0.0.1:", 60s);
  if (!served || !host.waitForOut("Score", 60s)) {
    std::fprintf(stderr, "live_soak: the run did not start:\n%s", host.err().c_str());
    return 1;
  }
  const int port = std::atoi(served->text.substr(served->text.rfind(':') + 1).c_str());

  std::vector<Attack> kinds;
  for (int i = 0; i < s.connections; ++i) kinds.push_back(static_cast<Attack>(i % 4));
  std::printf("live_soak: %d s, %d hostile connections, a QSO a second, a hostile scoreboard\n", s.seconds,
              s.connections);
  std::size_t peak = 0;
  std::vector<std::pair<std::string, Clock::time_point>> appended;
  auto attack = std::make_unique<HostileClients>(port, kinds);
  const auto end = Clock::now() + std::chrono::seconds(s.seconds);
  for (auto due = Clock::now(); Clock::now() < end;) {
    if (Clock::now() >= due) {
      std::ofstream(log, std::ios::binary | std::ios::app) << record(next);
      appended.emplace_back(call(next++), Clock::now());
      due += 1s;
    }
    peak = std::max(peak, host.residentBytes());
    std::this_thread::sleep_for(50ms);
  }
  // The last QSO's line may still be on its way.
  host.waitForOut(appended.back().first + " ", 30s);
  peak = std::max({peak, host.residentBytes(), host.peakResidentBytes()});
  const HostileClients::Counts during = attack->counts();
  std::printf("  attack: %zu connections opened, %zu ended by the server\n", during.opened, during.closedByServer);
  for (int k = 0; k < 4; ++k) {
    const HostileClients::Counts c = attack->counts(static_cast<Attack>(k));
    std::printf("    %-28s %6zu opened, %6zu ended by the server, %8.1f MB sent, %8.1f MB received\n",
                attackName(static_cast<Attack>(k)), c.opened, c.closedByServer, megabytes(c.bytesSent), megabytes(c.bytesReceived));
  }
  attack.reset();

  // Every QSO's line, and how long after its append it came.
  const std::vector<LiveChild::Line> lines = host.out();
  double slowest = 0;
  std::size_t missing = 0;
  for (const auto& [qso, at] : appended) {
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const LiveChild::Line& l) { return l.text.find(" " + qso + " ") != std::string::npos; });
    if (line == lines.end()) ++missing;
    else slowest = std::max(slowest, seconds(line->at - at));
  }

  const auto asked = Clock::now();
  const std::string page = loadPage(port);
  const double pageAfter = seconds(Clock::now() - asked);

  const auto interrupted = Clock::now();
  host.signal(SIGINT);
  const auto exited = host.waitForExit(60s);
  const auto gaveUp = host.waitForErr("gave up posting the final score", 0ms);
  const auto posts = board.received();
  // The final post's end: its deadline when it was given up, else the last post the board took.
  const Clock::time_point finalPost = gaveUp ? gaveUp->at : posts.empty() ? interrupted : std::max(posts.back().at, interrupted);
  const double exitAfter = exited ? seconds(exited->second - finalPost) : -1;

  std::printf("  resident memory at most %.1f MB; slowest live line %.3f s after its QSO (%zu QSOs, %zu without a line)\n",
              megabytes(peak), slowest, appended.size(), missing);
  std::printf("  a fresh viewer's page %.3f s after the attack; exit %.3f s after the final post's %s; %zu posts\n",
              pageAfter, exitAfter, gaveUp ? "deadline" : "end", posts.size());
  const std::string notes = host.err();
  for (std::size_t at = 0; (at = notes.find("could not be posted", at)) != std::string::npos; ++at)
    std::printf("    %s\n", notes.substr(at, notes.find('\n', at) - at).c_str());

  check(missing == 0, "every QSO's live line printed");
  check(!page.empty(), "a fresh viewer gets the page after the attack");
  check(exited && exited->first == 0, "Ctrl-C ends the run, exit status 0");
  check(notes.find("is not a file") == std::string::npos, "no descriptor shortage taken for a log that is no file");
  const std::vector<LiveChild::Line> all = host.out();
  check(std::any_of(all.begin(), all.end(),
                    [&](const LiveChild::Line& l) { return l.at >= interrupted && l.text.starts_with("Score"); }),
        "the final summary printed after Ctrl-C");
  if (!s.brief) {
    check(peak < 100'000'000, "resident memory under 100 MB");
    check(slowest <= 1.0, "every live line within 1 s of its QSO");
    check(pageAfter <= 1.0, "the page within 1 s after the attack");
    check(exitAfter >= 0 && exitAfter <= 0.5, "the exit within 0.5 s of the final post's end or deadline");
  }
  fs::remove_all(scratch);
  std::printf("live_soak: %s\n", failures ? "targets missed" : "all held");
  return failures ? 1 : 0;
}
