// The score for online scoreboards: the dynamicresults document (read back by libxml2's
// xmllint where it is installed), its texts, and the poster against a scoreboard of the
// test's own on the loopback address that fails, stops and answers slowly.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "LoopbackScoreboard.h"
#include "host/live/StationHeader.h"
#include "host/live/post/ScorePoster.h"

namespace norvel::host::post {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

ScoreSnapshot sampleSnapshot(long long score = 958) {
  ScoreSnapshot s;
  s.contest = "NORVEL-WW-DX";
  s.call = "UA3XYZ";
  s.operators = "UA3XYZ, UA3ABC";
  s.category = "SOAB-HP 24";
  s.bands = {{"160", 25, 68, 17}, {"80", 59, 161, 38}, {"40", 69, 174, 36},
             {"20", 89, 228, 39}, {"15", 36, 89, 22},  {"10", 27, 67, 19}};
  s.total = {"Total", 305, 787, 171};
  s.score = score;
  s.utcSeconds = 1708171679;  // 2024-02-17 12:07:59
  return s;
}

const Software kSoftware{"norvel-host", "1.0.0"};

// ---- the document ----

#if !defined(_WIN32)
// What libxml2 reads at path in the document; nothing when xmllint refuses the document.
std::string xpath(const std::string& document, const std::string& path) {
  {
    std::ofstream("scoreboard.xml", std::ios::binary) << document;
  }
  const std::string command = "xmllint --noout scoreboard.xml 2>/dev/null && xmllint --xpath '" + path +
                              "' scoreboard.xml 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pclose(pipe) != 0) return "(refused)";
  }
  if (!out.empty() && out.back() == '\n') out.pop_back();  // xmllint ends its answer with one
  return out;
}
#endif

TEST(ScoreboardDocument, ReadsBackWithItsTotalsTheSumsOfItsBands) {
#if defined(_WIN32)
  GTEST_SKIP() << "xmllint reads the document in the native tree";
#else
  ScoreSnapshot s = sampleSnapshot();
  s.bands[3].qsos = 90;  // the summary's Total line counts the 20 m QSO too
  s.total.qsos = 306;
  const std::string xml = scoreboardXml(s, kSoftware);
  EXPECT_EQ(xpath(xml, "string(/dynamicresults/call)"), "UA3XYZ");
  EXPECT_EQ(xpath(xml, "string(/dynamicresults/timestamp)"), "2024-02-17 12:07:59");
  EXPECT_EQ(xpath(xml, "string(/dynamicresults/score)"), "958");
  EXPECT_EQ(xpath(xml, "count(/dynamicresults/ops)"), "2");
  EXPECT_EQ(xpath(xml, "string(/dynamicresults/ops[2])"), "UA3ABC");
  EXPECT_EQ(xpath(xml, "string(/dynamicresults/class/@mode)"), "DIGI");
  EXPECT_EQ(xpath(xml, "string(/dynamicresults/class/@bands)"), "ALL");
  EXPECT_EQ(xpath(xml, "string(/dynamicresults/soft)") + " " + xpath(xml, "string(/dynamicresults/version)"),
            "norvel-host 1.0.0");
  for (const std::string element : {"qso", "point", "mult"}) {
    const std::string rows = "/dynamicresults/breakdown/" + element;
    EXPECT_EQ(xpath(xml, "sum(" + rows + "[@band!=\"total\"])"), xpath(xml, "string(" + rows + "[@band=\"total\"])"))
        << element;
    EXPECT_EQ(xpath(xml, "count(" + rows + "[@band!=\"total\"])"), "6") << element;
  }
  EXPECT_EQ(xpath(xml, "string(/dynamicresults/breakdown/qso[@band=\"total\"])"), "306");
  EXPECT_EQ(xpath(xml, "string(/dynamicresults/breakdown/qso[@band=\"20\"])"), "90");
#endif
}

TEST(ScoreboardDocument, TextsOfAnyBytesStayOneValidDocument) {
  ScoreSnapshot s = sampleSnapshot();
  s.call = "<script>alert(1)</script>";
  s.contest = "A&B \"C\" 'D' \xFF\xC3 \x01 end";
  s.operators = "DL1ABC \xED\xA0\x80";
  s.bands[0].band = "160m<";
  const std::string xml = scoreboardXml(s, kSoftware);
  EXPECT_EQ(xml.find("<script>"), std::string::npos);
  EXPECT_NE(xml.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(xml.find('\x01'), std::string::npos);
  EXPECT_EQ(xml.find('\xFF'), std::string::npos);
#if !defined(_WIN32)
  EXPECT_EQ(xpath(xml, "string(/dynamicresults/call)"), "<script>alert(1)</script>");
  EXPECT_EQ(xpath(xml, "string(/dynamicresults/contest)"), "A&B \"C\" 'D' \uFFFD\uFFFD  end");
  EXPECT_EQ(xpath(xml, "string(/dynamicresults/ops[2])"), "\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(xpath(xml, "string(/dynamicresults/breakdown/qso[2]/@band)"), "160m<");
#endif
}

TEST(ScoreboardDocument, CabrilloClassOfTheEntryCategory) {
  struct Case {
    const char* category;
    CabrilloClass expected;
  };
  const Case cases[] = {
      {"SOAB-HP 24", {"SINGLE-OP", "HIGH", "ALL", "ONE", "NON-ASSISTED", "DIGI"}},
      {"SOAB-LP 12", {"SINGLE-OP", "LOW", "ALL", "ONE", "NON-ASSISTED", "DIGI"}},
      {"SO-HP 20", {"SINGLE-OP", "HIGH", "20M", "ONE", "NON-ASSISTED", "DIGI"}},
      {"so-lp 80", {"SINGLE-OP", "LOW", "80M", "ONE", "NON-ASSISTED", "DIGI"}},
      {"MO", {"MULTI-OP", "HIGH", "ALL", "UNLIMITED", "NON-ASSISTED", "DIGI"}},
      {"SO QRP 10m", {"SINGLE-OP", "QRP", "10M", "ONE", "NON-ASSISTED", "DIGI"}},
      {"", {"SINGLE-OP", "HIGH", "ALL", "ONE", "NON-ASSISTED", "DIGI"}},
  };
  for (const Case& c : cases) {
    const CabrilloClass got = cabrilloClass(c.category);
    EXPECT_EQ(got.ops + " " + got.power + " " + got.bands + " " + got.transmitter + " " + got.assisted + " " + got.mode,
              c.expected.ops + " " + c.expected.power + " " + c.expected.bands + " " + c.expected.transmitter + " " +
                  c.expected.assisted + " " + c.expected.mode)
        << c.category;
  }
}

TEST(ScoreboardDocument, TimestampInUtc) {
  EXPECT_EQ(utcTimestamp(0), "1970-01-01 00:00:00");
  EXPECT_EQ(utcTimestamp(1708171679), "2024-02-17 12:07:59");
  EXPECT_EQ(utcTimestamp(1709251199), "2024-02-29 23:59:59");
  EXPECT_EQ(utcTimestamp(951868800), "2000-03-01 00:00:00");
  EXPECT_EQ(utcTimestamp(4102444800), "2100-01-01 00:00:00");
}

TEST(ScoreboardDocument, TotalsThatDisagreeWithTheBandsAreFound) {
  ScoreSnapshot s = sampleSnapshot();
  EXPECT_FALSE(totalsMismatch(s));
  s.total.points = 786;
  ASSERT_TRUE(totalsMismatch(s));
  EXPECT_NE(totalsMismatch(s)->find("points: the bands add up to 787, the total says 786"), std::string::npos);
}

TEST(ScoreboardTarget, UrlsAndTheirRefusals) {
  const PostUrl a = parsePostUrl("HTTPS://scores.example.org/post?key=k1#top");
  EXPECT_EQ(a.scheme + " " + a.host + " " + std::to_string(a.port) + " " + a.path, "https scores.example.org 443 /post?key=k1");
  EXPECT_EQ(a.origin(), "https://scores.example.org:443");
  struct Case {
    const char* url;
    const char* expected;  // host, port and path
  };
  const Case cases[] = {
      {"http://[::1]:8080", "::1 8080 /"},
      {"http://[2001:db8::1]/p", "2001:db8::1 80 /p"},
      {"https://[::1]:/", "::1 443 /"},
      {"http://192.0.2.1:8080?k=1", "192.0.2.1 8080 /?k=1"},
      {"http://x:/", "x 80 /"},
  };
  for (const Case& c : cases) {
    const PostUrl u = parsePostUrl(c.url);
    EXPECT_EQ(u.host + " " + std::to_string(u.port) + " " + u.path, c.expected) << c.url;
  }
  EXPECT_EQ(parsePostUrl("http://[::1]:8080/").origin(), "http://[::1]:8080");
  for (const char* bad : {"ftp://x/", "scores.example.org", "http://:80/", "http://x:0/", "http://x:99999/", "http://x:8a/",
                          "http://[::1/", "http://[::1]8080/", "http://[]:80/", "http://x:-1/"})
    EXPECT_THROW(parsePostUrl(bad), std::invalid_argument) << bad;
  try {
    parsePostUrl("http://k1abc:s3cret@scores.example.org/");
    ADD_FAILURE() << "a URL with a login was taken";
  } catch (const std::invalid_argument& e) {
    const std::string said = e.what();
    EXPECT_EQ(said.find("s3cret"), std::string::npos) << said;
    EXPECT_EQ(said.find("k1abc"), std::string::npos) << said;
  }
  EXPECT_EQ(formField("xml", "<a b=\"1&2\">\xC3\xA9 ~+</a>"), "xml=%3Ca+b%3D%221%262%22%3E%C3%A9+%7E%2B%3C%2Fa%3E");
}

TEST(ScoreboardTarget, LoginFromAFileOrTheEnvironment) {
  { std::ofstream("login.txt", std::ios::binary) << "K1ABC\r\ns3cret pass\r\n"; }
  const Login fromFile = loginFromFile("login.txt");
  EXPECT_EQ(fromFile.user + "|" + fromFile.password, "K1ABC|s3cret pass");
  { std::ofstream("empty.txt", std::ios::binary) << "\n"; }
  EXPECT_THROW(loginFromFile("empty.txt"), std::runtime_error);
  EXPECT_THROW(loginFromFile("missing.txt"), std::runtime_error);
#if defined(_WIN32)
  _putenv_s(kUserVariable, "DL7NRV");
  _putenv_s(kPasswordVariable, "pw");
#else
  setenv(kUserVariable, "DL7NRV", 1);
  setenv(kPasswordVariable, "pw", 1);
#endif
  const auto fromEnvironment = loginFromEnvironment();
  ASSERT_TRUE(fromEnvironment);
  EXPECT_EQ(fromEnvironment->user + "|" + fromEnvironment->password, "DL7NRV|pw");
#if defined(_WIN32)
  _putenv_s(kUserVariable, "");
#else
  unsetenv(kUserVariable);
#endif
  EXPECT_FALSE(loginFromEnvironment());
}

// What no login file is: each refused with the file's name and why, and read no further
// than a login's length (a device without end would take the memory).
TEST(ScoreboardTarget, ALoginFileThatIsNoLoginIsRefusedUnreadBeyondItsBound) {
  std::filesystem::create_directories("login-folder");
  { std::ofstream("login-long.txt", std::ios::binary) << "K1ABC\n" << std::string(kMostLoginBytes, 'p') << "\n"; }
  { std::ofstream("login-full.txt", std::ios::binary) << "K1ABC\n" << std::string(kMostLoginBytes - 7, 'p'); }
  struct Case {
    const char* file;
    const char* said;  // in the message; nothing: read as a login
  };
  const Case cases[] = {
      {"login-folder", "it is a folder"},
      {"login-long.txt", "is longer than a login can be"},
      {"login-full.txt", nullptr},
#if defined(_WIN32)
      {"NUL", "it is a device"},
#else
      {"/dev/zero", "it is a device"},
      {"/dev/urandom", "it is a device"},
#endif
  };
  for (const Case& c : cases) {
    try {
      const Login login = loginFromFile(c.file);
      EXPECT_EQ(c.said, nullptr) << c.file << " was read as a login";
      EXPECT_EQ(login.user, "K1ABC") << c.file;
    } catch (const std::runtime_error& e) {
      ASSERT_NE(c.said, nullptr) << c.file << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << c.file << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << c.file << ": " << e.what();
    }
  }
#if !defined(_WIN32)
  // A pipe whose writer never stops: read to the bound, no further (the writer then finds
  // the pipe closed, which must not end the test).
  const auto pipeSignal = std::signal(SIGPIPE, SIG_IGN);
  ASSERT_EQ(mkfifo("login-pipe", 0600), 0);
  std::thread writer([] {
    const int fd = ::open("login-pipe", O_WRONLY);
    const std::string block(4096, 'x');
    while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
  });
  try {
    loginFromFile("login-pipe");
    ADD_FAILURE() << "a pipe without end was read as a login";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("is longer than a login can be"), std::string::npos) << e.what();
  }
  writer.join();
  std::signal(SIGPIPE, pipeSignal);
#endif
}

// ASCII text as UTF-16 behind its mark, as Notepad saves "Unicode".
std::string utf16(std::string_view text, bool big) {
  std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : text) out += big ? std::string{'\0', c} : std::string{c, '\0'};
  return out;
}

TEST(ScoreboardStation, OperatorsAndCategoryFromTheSettingsFileInAnyEncoding) {
  const std::string settings =
      "[Settings]\r\nName=Ivan\r\nOperators = UA3XYZ, UA3ABC\r\ncategory=SOAB-HP 24\r\n[Other]\r\nOperators=NOBODY\r\n";
  struct Case {
    const char* what;
    std::string bytes;  // nothing written when empty
    const char* operators;
    const char* category;
  };
  const Case cases[] = {
      {"8-bit", settings, "UA3XYZ, UA3ABC", "SOAB-HP 24"},
      {"UTF-8 behind its mark", "\xEF\xBB\xBF" + settings, "UA3XYZ, UA3ABC", "SOAB-HP 24"},
      {"UTF-16 little endian", utf16(settings, false), "UA3XYZ, UA3ABC", "SOAB-HP 24"},
      {"UTF-16 big endian", utf16(settings, true), "UA3XYZ, UA3ABC", "SOAB-HP 24"},
      {"UTF-16 of an odd length", utf16(settings, false) + "x", "", ""},
      {"no settings file", "", "", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::filesystem::path folder = "station-" + std::to_string(++n);
    std::filesystem::create_directories(folder / "Plugins");
    if (!c.bytes.empty()) std::ofstream(folder / "Plugins" / "TOLKA.ini", std::ios::binary) << c.bytes;
    const follow::StationHeader header = follow::stationHeader(folder);
    EXPECT_EQ(header.operators + "|" + header.category, std::string(c.operators) + "|" + c.category) << c.what;
  }
}

// ---- the poster ----

class Poster : public ::testing::Test {
 protected:
  PosterOptions optionsFor(const test::LoopbackScoreboard& board) {
    PosterOptions o;
    o.url = parsePostUrl(board.url());
    o.software = kSoftware;
    o.interval = 400ms;
    o.firstRetry = 100ms;
    o.longestRetry = 400ms;
    o.timeouts = {2000ms, 10000ms};
    return o;
  }
  NoteSink noteSink() {
    return [this](std::string_view line) {
      std::lock_guard<std::mutex> hold(notesMutex);
      notes += line;
    };
  }
  std::string allNotes() {
    std::lock_guard<std::mutex> hold(notesMutex);
    return notes;
  }
  std::mutex notesMutex;
  std::string notes;
};

std::string documentOf(const test::ReceivedPost& post) { return test::formValue(post.body, "xml"); }

// The number in <score>...</score>.
std::string scoreIn(const std::string& document) {
  const std::size_t from = document.find("<score>") + 7;
  return document.substr(from, document.find("</score>") - from);
}

TEST_F(Poster, SendsTheChangingScoreAtMostOnceAnIntervalAndTheLastAtTheEnd) {
  test::LoopbackScoreboard board;
  ScorePoster poster(optionsFor(board), noteSink());
  const auto start = Clock::now();
  for (long long score = 1; score <= 30; ++score) {
    poster.update(sampleSnapshot(score));
    std::this_thread::sleep_for(40ms);
  }
  EXPECT_TRUE(poster.finish(5000ms));
  const auto elapsed = Clock::now() - start;
  const std::vector<test::ReceivedPost> posts = board.received();
  ASSERT_GE(posts.size(), 2u);
  // One at the start, one an interval at most, and the last.
  EXPECT_LE(posts.size(), 2u + static_cast<std::size_t>(elapsed / 400ms));
  for (std::size_t i = 1; i + 1 < posts.size(); ++i) EXPECT_GE(posts[i].at - posts[i - 1].at, 380ms) << i;
  EXPECT_EQ(scoreIn(documentOf(posts.front())), "1");
  EXPECT_EQ(scoreIn(documentOf(posts.back())), "30");
  for (const test::ReceivedPost& p : posts) {
    EXPECT_EQ(p.path, "/score");
    EXPECT_EQ(p.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(p.authorization, "");
    EXPECT_EQ(documentOf(p), scoreboardXml([&] {
                ScoreSnapshot s = sampleSnapshot(std::stoll(scoreIn(documentOf(p))));
                return s;
              }(), kSoftware));
  }
  EXPECT_EQ(board.mostAtOnce(), 1);
  EXPECT_EQ(allNotes(), "");
}

TEST_F(Poster, AnUnchangedScoreIsNotSentAgainUntilTheEnd) {
  test::LoopbackScoreboard board;
  PosterOptions o = optionsFor(board);
  o.interval = 50ms;
  ScorePoster poster(o, noteSink());
  for (int i = 0; i < 10; ++i) {
    ScoreSnapshot s = sampleSnapshot();
    s.utcSeconds += i;  // a later moment, the same score
    poster.update(s);
    std::this_thread::sleep_for(30ms);
  }
  EXPECT_TRUE(poster.finish(5000ms));
  EXPECT_EQ(board.received().size(), 2u);
}

TEST_F(Poster, AnErrorAnswerIsTriedAgainAfterGrowingPauses) {
  test::LoopbackScoreboard board;
  board.answerWith({500, 500, 503});
  PosterOptions o = optionsFor(board);
  o.login = Login{"K1ABC", "s3cret"};
  ScorePoster poster(o, noteSink());
  poster.update(sampleSnapshot());
  ASSERT_TRUE(board.waitForDelivered(1, 10000ms));
  const std::vector<test::ReceivedPost> posts = board.received();
  ASSERT_EQ(posts.size(), 4u);
  EXPECT_GE(posts[1].at - posts[0].at, 90ms);
  EXPECT_GE(posts[2].at - posts[1].at, 190ms);
  EXPECT_GE(posts[3].at - posts[2].at, 390ms);  // the longest pause
  EXPECT_EQ(posts[3].authorization, "Basic SzFBQkM6czNjcmV0");
  EXPECT_EQ(board.mostAtOnce(), 1);
  EXPECT_TRUE(poster.finish(5000ms));
  const std::string said = allNotes();
  EXPECT_NE(said.find("could not be posted to http://127.0.0.1:" + std::to_string(board.port()) +
                      ": the server answered 500; trying again in 0.1 s\n"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("the server answered 503; trying again in 0.4 s"), std::string::npos) << said;
  EXPECT_NE(said.find("is posted to http://127.0.0.1:" + std::to_string(board.port()) + " again"), std::string::npos);
  EXPECT_EQ(said.find("s3cret"), std::string::npos) << said;
  EXPECT_EQ(said.find("K1ABC"), std::string::npos) << said;
}

TEST_F(Poster, AStoppedScoreboardGetsTheScoreWhenItIsBack) {
  test::LoopbackScoreboard board;
  board.stop();
  PosterOptions o = optionsFor(board);
  o.login = Login{"K1ABC", "s3cret"};
  ScorePoster poster(o, noteSink());
  poster.update(sampleSnapshot(100));
  std::this_thread::sleep_for(600ms);
  poster.update(sampleSnapshot(101));
  board.start();
  ASSERT_TRUE(board.waitForDelivered(1, 10000ms));
  EXPECT_EQ(scoreIn(documentOf(board.received().front())), "101");
  EXPECT_TRUE(poster.finish(5000ms));
  const std::string said = allNotes();
  EXPECT_NE(said.find(": the connection was refused; trying again in"), std::string::npos) << said;
  EXPECT_EQ(said.find("s3cret"), std::string::npos) << said;
}

TEST_F(Poster, ASlowScoreboardNeverHoldsTheCallerBack) {
  test::LoopbackScoreboard board;
  board.delayAnswers(5000ms);
  ScorePoster poster(optionsFor(board), noteSink());
  Clock::duration longest{};
  for (long long score = 1; score <= 200; ++score) {
    const auto before = Clock::now();
    poster.update(sampleSnapshot(score));
    longest = std::max(longest, Clock::now() - before);
    if (score % 20 == 0) std::this_thread::sleep_for(20ms);
  }
  // A call that waited for the network would take the five seconds of an answer.
  EXPECT_LT(longest, 500ms);
  const auto before = Clock::now();
  EXPECT_FALSE(poster.finish(300ms));
  EXPECT_LT(Clock::now() - before, 3000ms);
  EXPECT_EQ(board.received().size(), 1u);
  EXPECT_EQ(board.mostAtOnce(), 1);
  EXPECT_NE(allNotes().find("gave up posting the final score to http://127.0.0.1:"), std::string::npos) << allNotes();
}

TEST_F(Poster, AScoreWhoseBandsDoNotAddUpIsNotPosted) {
  test::LoopbackScoreboard board;
  ScorePoster poster(optionsFor(board), noteSink());
  ScoreSnapshot bad = sampleSnapshot();
  bad.total.qsos = 300;
  poster.update(bad);
  EXPECT_FALSE(poster.finish(2000ms));
  EXPECT_TRUE(board.received().empty());
  EXPECT_NE(allNotes().find("not posting a score whose bands do not add up to its total (QSOs: the bands add up to 305, "
                            "the total says 300)"),
            std::string::npos)
      << allNotes();
}

}  // namespace
}  // namespace norvel::host::post
