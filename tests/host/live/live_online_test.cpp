// --follow with --post in process, against a scoreboard of the test's own on 127.0.0.1: a log
// fed QSO by QSO is posted as it grows, each document the plug-in's summary of the log at
// that moment, its bands adding up to its totals; a scoreboard that is stopped, slow or
// answers 500 leaves the live lines and the final summary as a run without --post has them,
// ends the run within the final post's wait, and never sees a password in the output.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/app/HostRun.h"
#include "host/live/LiveRun.h"
#include "host/play/SummaryText.h"
#include "tests/host/live/post/LoopbackScoreboard.h"
#include "tests/support/CaseName.h"
#include "tests/support/PluginPath.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Germany, Spain, Italy, Germany again on another band, Sweden: each changes the score.
const char* const kQsos[][4] = {{"DL1ABC", "1200", "40m", "230"}, {"EA3XY", "1204", "40m", "281"},
                                {"IK2ABC", "1209", "20m", "248"}, {"DL2XYZ", "1213", "20m", "230"},
                                {"SM5AAA", "1218", "15m", "284"}};

std::string record(const char* const q[4]) {
  const std::string call = q[0];
  return "<CALL:" + std::to_string(call.size()) + ">" + call + "<QSO_DATE:8>20240217<TIME_ON:4>" + q[1] +
         "<BAND:3>" + q[2] + "<MODE:3>PSK<SRX_STRING:3>123<DXCC:3>" + q[3] +
         "<CONT:2>EU<STATION_CALLSIGN:6>DL7NRV<MY_DXCC:3>230<EOR>\n";
}

std::string logOf(std::size_t qsos) {
  std::string text = "<EOH>\n";
  for (std::size_t i = 0; i < qsos; ++i) text += record(kQsos[i]);
  return text;
}

// The text of <tag band="band" ...>...</tag> in a scoreboard document; -1 when there is none.
int breakdown(const std::string& xml, const std::string& tag, const std::string& band) {
  const std::size_t at = xml.find("<" + tag + " band=\"" + band + "\"");
  if (at == std::string::npos) return -1;
  const std::size_t from = xml.find('>', at) + 1;
  return std::atoi(xml.substr(from, xml.find('<', from) - from).c_str());
}

std::string element(const std::string& xml, const std::string& tag) {
  const std::size_t from = xml.find("<" + tag + ">");
  if (from == std::string::npos) return "";
  const std::size_t start = from + tag.size() + 2;
  return xml.substr(start, xml.find("</" + tag + ">", start) - start);
}

// What a document says against a summary's numbers; empty when they agree.
std::string disagreement(const std::string& xml, const SummaryNumbers& summary) {
  std::string said;
  const auto expect = [&said](const std::string& what, long long got, long long want) {
    if (got != want) said += what + " " + std::to_string(got) + " (not " + std::to_string(want) + "); ";
  };
  expect("score", std::atoll(element(xml, "score").c_str()), summary.score);
  int qsos = 0, points = 0, mults = 0;
  for (const BandNumbers& b : summary.bands) {
    const std::string band = b.band.ends_with("m") ? b.band.substr(0, b.band.size() - 1) : b.band;
    expect(band + " QSOs", breakdown(xml, "qso", band), b.qsos);
    expect(band + " points", breakdown(xml, "point", band), b.points);
    expect(band + " multipliers", breakdown(xml, "mult", band), b.multipliers);
    qsos += b.qsos, points += b.points, mults += b.multipliers;
  }
  // The bands add up to the totals the summary gives and the document says.
  expect("band QSOs", qsos, summary.total.qsos);
  expect("band points", points, summary.total.points);
  expect("band multipliers", mults, summary.total.multipliers);
  expect("total QSOs", breakdown(xml, "qso", "total"), summary.total.qsos);
  expect("total points", breakdown(xml, "point", "total"), summary.total.points);
  expect("total multipliers", breakdown(xml, "mult", "total"), summary.total.multipliers);
  return said;
}

class LiveOnline : public ::testing::Test {
 protected:
  fs::path folder = fs::current_path() / "live-online";

  void SetUp() override {
    fs::remove_all(folder);
    fs::create_directories(folder);
  }

  Options options(const std::string& name) const {
    Options o;
    o.logPath = (folder / (name + ".adi")).string();
    o.pluginPath = testing::pluginPath();
    o.workdir = (folder / (name + "-state")).string();
    o.data.logCountries = true;
    o.station.continent = "EU";
    o.follow = true;
    o.postInterval = 50ms;
    return o;
  }

  // The plug-in's summary of the log's first qsos QSOs, from a plain run of its own that
  // plays every QSO, as the follower does.
  SummaryNumbers summaryOf(std::size_t qsos) const {
    const fs::path log = folder / ("prefix-" + std::to_string(qsos) + ".adi");
    std::ofstream(log, std::ios::binary) << logOf(qsos);
    const HostOutput plain = runHost({"--plugin", testing::pluginPath(), "--workdir", (folder / "plain-state").string(),
                                      "--no-cty", "--continent", "EU", "--all", "--raw", log.string()});
    const std::optional<SummaryNumbers> numbers = readSummary(plain.out);
    if (!numbers) ADD_FAILURE() << "no summary in " << plain.out << plain.err;
    return numbers.value_or(SummaryNumbers{});
  }

  struct Run {
    std::string out, err;
    int exitCode = -1;
    std::chrono::milliseconds ending{0};  // from the stop to the run's end
  };

  // The log written QSO by QSO while o follows it; after each QSO's line, onStep(count).
  Run follow(const Options& o, const std::function<void(std::size_t)>& onStep = {}) {
    Run r;
    std::mutex mutex;
    const LiveOutput output{[&](std::string_view t) { std::lock_guard l(mutex); r.out += t; },
                            [&](std::string_view t) { std::lock_guard l(mutex); r.err += t; }};
    const auto write = [&](std::size_t qsos) { std::ofstream(o.logPath, std::ios::binary) << logOf(qsos); };
    write(1);
    follow::StopSignal stop;
    std::thread run([&] { r.exitCode = followLog(liveSettings(o), output, stop); });
    const auto printed = [&](const std::string& part) {
      for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
        {
          std::lock_guard l(mutex);
          if (r.out.find(part) != std::string::npos) return true;
        }
        std::this_thread::sleep_for(20ms);
      }
      return false;
    };
    EXPECT_TRUE(printed("Score")) << "no first summary";
    if (onStep) onStep(1);
    for (std::size_t n = 2; n <= std::size(kQsos); ++n) {
      std::this_thread::sleep_for(100ms);
      std::ofstream(o.logPath, std::ios::binary | std::ios::app) << record(kQsos[n - 1]);
      EXPECT_TRUE(printed(std::string(kQsos[n - 1][0]) + " ")) << "no line for QSO " << n;
      if (onStep) onStep(n);
    }
    const auto stopped = std::chrono::steady_clock::now();
    stop.requestStop();
    run.join();
    r.ending = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopped);
    return r;
  }
};

TEST_F(LiveOnline, EveryPostedDocumentIsThePluginsSummaryOfTheLogAtThatMoment) {
  std::vector<SummaryNumbers> expected{{}};
  for (std::size_t n = 1; n <= std::size(kQsos); ++n) expected.push_back(summaryOf(n));
  test::LoopbackScoreboard board;
  Options o = options("posted");
  o.postUrl = board.url();
  o.contestName = "NORVEL-WW-DX";
  // The header data the plug-in keeps, a section after others, names in another case.
  fs::create_directories(fs::path(o.workdir) / "Plugins");
  std::ofstream(fs::path(o.workdir) / "Plugins" / "TOLKA.ini", std::ios::binary)
      << "[Other]\nOperators=NOBODY\n[settings]\r\nname=Max\r\noperators = DL7NRV,DK1AA \r\nCATEGORY=SO-LP 20\r\n";
  const Run run = follow(o, [&](std::size_t n) {
    // The document of this step comes before the next QSO is logged.
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
      const auto posts = board.received();
      if (!posts.empty() && disagreement(test::formValue(posts.back().body, "xml"), expected[n]).empty()) return;
      std::this_thread::sleep_for(20ms);
    }
    ADD_FAILURE() << "no document of the log's " << n << " QSOs came";
  });
  EXPECT_EQ(run.exitCode, kExitOk) << run.err;

  const auto posts = board.received();
  ASSERT_GE(posts.size(), std::size(kQsos));
  std::size_t step = 1;
  for (const test::ReceivedPost& post : posts) {
    const std::string xml = test::formValue(post.body, "xml");
    // Each document is the log at some step, the steps in order.
    while (step < expected.size() && !disagreement(xml, expected[step]).empty()) ++step;
    ASSERT_LT(step, expected.size()) << "a document that is no summary of the log: " << xml;
    EXPECT_EQ(element(xml, "contest"), "NORVEL-WW-DX");
    EXPECT_EQ(element(xml, "call"), "DL7NRV");
    EXPECT_NE(xml.find("<ops>DL7NRV</ops>\n  <ops>DK1AA</ops>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("power=\"LOW\" bands=\"20M\""), std::string::npos) << xml;
    EXPECT_EQ(post.path, "/score");
  }
  EXPECT_EQ(step, std::size(kQsos)) << "the last document is not the final log's";
  EXPECT_EQ(board.mostAtOnce(), 1);
}

// Standard input at its end from the start (norvel-host --follow --post LOG </dev/null):
// the run ends before it played the log, and the final summary's score is posted all the same.
TEST_F(LiveOnline, TheFinalScoreIsPostedWhenInputEndsBeforeTheFirstScore) {
  const SummaryNumbers expected = summaryOf(std::size(kQsos));
  test::LoopbackScoreboard board;
  Options o = options("ended");
  o.postUrl = board.url();
  std::ofstream(o.logPath, std::ios::binary) << logOf(std::size(kQsos));
  follow::StopSignal stop;
  stop.requestStop();
  std::string out, err;
  const int code = followLog(liveSettings(o), {[&](std::string_view t) { out += t; }, [&](std::string_view t) { err += t; }},
                             stop);
  EXPECT_EQ(code, kExitOk) << err;
  EXPECT_NE(out.find("Score"), std::string::npos) << out;
  const auto posts = board.received();
  ASSERT_FALSE(posts.empty()) << err;
  EXPECT_EQ(disagreement(test::formValue(posts.back().body, "xml"), expected), "");
}

// A relative --post-login names a file of the folder the command was given in, not one of
// the state folder the run works in.
TEST_F(LiveOnline, TheLoginFileIsTheOneOfTheFolderTheRunStartedIn) {
  test::LoopbackScoreboard board;
  Options o = options("login");
  o.postUrl = board.url();
  o.postLogin = "login.txt";
  std::ofstream("login.txt", std::ios::binary) << "here\nsecret\n";
  fs::create_directories(o.workdir);
  std::ofstream(fs::path(o.workdir) / "login.txt", std::ios::binary) << "decoy\nother\n";
  const Run run = follow(o);
  EXPECT_EQ(run.exitCode, kExitOk) << run.err;
  const auto posts = board.received();
  ASSERT_FALSE(posts.empty()) << run.err;
  for (const test::ReceivedPost& post : posts) EXPECT_EQ(post.authorization, "Basic aGVyZTpzZWNyZXQ=");
}

// Each hostile scoreboard in a case of its own: each run waits out the final post's 10 s, and
// the cases run side by side as shards of the program.
struct HostileBoard {
  const char* what;
  std::function<void(test::LoopbackScoreboard&)> make;
};
void PrintTo(const HostileBoard& c, std::ostream* os) { *os << c.what; }

class LiveOnlineHostile : public LiveOnline, public ::testing::WithParamInterface<HostileBoard> {};

TEST_P(LiveOnlineHostile, LeavesTheLiveLinesAndTheSummaryAlone) {
  const HostileBoard& c = GetParam();
  const Run alone = follow(options("alone"));
  ASSERT_EQ(alone.exitCode, kExitOk) << alone.err;

  const char* const password = "s3cret-Pa55";
#if defined(_WIN32)
  _putenv_s("NORVEL_POST_USER", "DL7NRV");
  _putenv_s("NORVEL_POST_PASSWORD", password);
#else
  setenv("NORVEL_POST_USER", "DL7NRV", 1);
  setenv("NORVEL_POST_PASSWORD", password, 1);
#endif
  test::LoopbackScoreboard board;
  c.make(board);
  Options o = options("hostile");
  o.postUrl = board.url();
  const Run run = follow(o);
  EXPECT_EQ(run.exitCode, kExitOk) << run.err;
  EXPECT_EQ(run.out, alone.out);
  // The final post is waited for 10 s at most; Wine's slow start gets a few more.
  EXPECT_LT(run.ending, 16s);
  EXPECT_EQ(run.out.find(password), std::string::npos);
  EXPECT_EQ(run.err.find(password), std::string::npos);
  if (std::string(c.what) != "slow") {
    EXPECT_NE(run.err.find("could not be posted"), std::string::npos) << run.err;
  }
  for (const char* const name : {"NORVEL_POST_USER", "NORVEL_POST_PASSWORD"}) {
#if defined(_WIN32)
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, LiveOnlineHostile,
    ::testing::Values(HostileBoard{"stopped", [](test::LoopbackScoreboard& b) { b.stop(); }},
                      HostileBoard{"slow", [](test::LoopbackScoreboard& b) { b.delayAnswers(5s); }},
                      HostileBoard{"failing", [](test::LoopbackScoreboard& b) { b.answerWith(std::vector<int>(100, 500)); }},
                      HostileBoard{"answering a gigabyte",
                                   [](test::LoopbackScoreboard& b) { b.answerAs(test::BoardAnswer::kEndlessBody); }},
                      HostileBoard{"closing mid-header",
                                   [](test::LoopbackScoreboard& b) { b.answerAs(test::BoardAnswer::kCloseMidHeader); }}),
    testing::ByWhat());

}  // namespace
}  // namespace norvel::host
