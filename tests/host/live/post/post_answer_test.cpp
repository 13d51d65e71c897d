// What the poster makes of a scoreboard's answer, on both builds, against a scoreboard of
// the test's own that answers as a hostile server would: cut short, not HTTP, without end,
// a byte at a time or never. None is a delivery, each is said in the same words on both
// builds, and an answer without end is read only as far as its bound.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "LoopbackScoreboard.h"
#include "host/live/post/HttpTransport.h"
#include "host/live/post/PostFailure.h"

namespace norvel::host::post {
namespace {

using namespace std::chrono_literals;
using test::BoardAnswer;

// Short, for the answers that never end; a scoreboard that answers does so at once.
const Timeouts kTimeouts{2000ms, 1000ms};

TEST(PostAnswer, AHostileScoreboardIsNoDeliveryAndIsSaidInWords) {
  struct Case {
    const char* what;
    BoardAnswer answer;
    const char* words;
    // Where the Windows build differs: Wine's WinHTTP keeps 1,460 bytes of a header line
    // and reads on to the line's end, whatever its length, so the deadline ends it.
    const char* wineWords = nullptr;
  };
  const Case cases[] = {
      {"closed at once", BoardAnswer::kCloseAtOnce, kClosedEarly},
      {"closed in the middle of a header", BoardAnswer::kCloseMidHeader, kClosedEarly},
      {"garbage", BoardAnswer::kGarbage, kNotHttp},
      {"a body cut short", BoardAnswer::kShortBody, kClosedEarly},
      {"a gigabyte of body", BoardAnswer::kEndlessBody, kTooLong},
      {"chunks without end", BoardAnswer::kEndlessChunks, kTooLong},
      {"a header line without end", BoardAnswer::kEndlessHeader, kTooLong, kAnswerTimedOut},
      {"a byte every 50 ms", BoardAnswer::kTrickle, kAnswerTimedOut},
      {"no answer", BoardAnswer::kSilence, kAnswerTimedOut},
  };
  for (const Case& c : cases) {
    test::LoopbackScoreboard board;
    board.answerAs(c.answer);
    const auto transport = makeHttpTransport(parsePostUrl(board.url()), std::nullopt, kTimeouts);
    const PostAnswer answer = transport->post("xml=%3Cdynamicresults%2F%3E");
    EXPECT_FALSE(answer.delivered) << c.what;
#if defined(_WIN32)
    const bool readsOn = c.wineWords != nullptr;
    EXPECT_EQ(answer.failure, readsOn ? c.wineWords : c.words) << c.what;
#else
    const bool readsOn = false;
    EXPECT_EQ(answer.failure, c.words) << c.what;
#endif
    // What the sockets hold between them on loopback, and no more: a poster that read on
    // would have taken the gigabyte.
    if (!readsOn) {
      EXPECT_LT(board.bytesSent(), std::size_t{128} << 20) << c.what;
    }
    // Sent once, never again on its own; on a loaded machine the deadline may come before the
    // board has read the whole request.
    EXPECT_LE(board.received().size(), 1u) << c.what;
  }
}

TEST(PostAnswer, ANormalAnswerIsDeliveredAndARefusalSaysSo) {
  test::LoopbackScoreboard board;
  const PostUrl url = parsePostUrl(board.url());
  const auto transport = makeHttpTransport(url, std::nullopt, kTimeouts);
  const PostAnswer delivered = transport->post("xml=1");
  EXPECT_TRUE(delivered.delivered) << delivered.failure;
  EXPECT_EQ(delivered.status, 200);
  board.answerWith({503});
  const PostAnswer refused = transport->post("xml=1");
  EXPECT_FALSE(refused.delivered);
  EXPECT_EQ(refused.failure, "the server answered 503");
  board.stop();
  const PostAnswer nobody = transport->post("xml=1");
  EXPECT_FALSE(nobody.delivered);
  EXPECT_EQ(nobody.failure, kRefused);
  // Cancelled: at once, and for good.
  board.start();
  transport->cancel();
  const PostAnswer cancelled = transport->post("xml=1");
  EXPECT_FALSE(cancelled.delivered);
  EXPECT_EQ(cancelled.failure, kCancelled);
}

// An environment variable set (or unset, for null) for as long as this lives.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* before = std::getenv(name);
    if (before) before_ = before;
    set(value);
  }
  ~ScopedVariable() { set(before_ ? before_->c_str() : nullptr); }
  void set(const char* value) const {
#if defined(_WIN32)
    _putenv_s(name_, value ? value : "");
#else
    if (value) setenv(name_, value, 1);
    else unsetenv(name_);
#endif
  }

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// Over https, against the scoreboard of tls-board.py (the test host.post-tls runs this one
// beside it): its certificate is refused with the reason until the test's authority is
// trusted the standard way, through SSL_CERT_FILE as curl takes it. Under Wine only the
// refusal: trusting the authority there is the system store's business.
TEST(PostOverTls, RefusedWithTheReasonUnlessTheCertificateIsTrusted) {
  const char* url = std::getenv("NORVEL_TLS_BOARD_URL");
  const char* authority = std::getenv("NORVEL_TLS_BOARD_CA");
  if (!url || !authority) GTEST_SKIP() << "run beside tls-board.py, as the test host.post-tls does";
  struct Case {
    const char* what;
    std::string url;
    const char* trusted;  // SSL_CERT_FILE, or none
    bool delivered;
    const char* reason;  // in the refusal's words
  };
  const Case cases[] = {
#if defined(_WIN32)
      // Wine's WinHTTP gives no reason of its own (Windows says "its issuer is not trusted").
      {"an authority Windows does not trust", url, nullptr, false, ""},
#else
      {"an authority the system does not trust", url, nullptr, false, "(unable to get local issuer certificate)"},
      {"the test's authority trusted", url, authority, true, ""},
      {"a trusted certificate of another host", "https://localhost:" + std::to_string(parsePostUrl(url).port) + "/score",
       authority, false, "(no alternative certificate subject name"},
#endif
  };
  // Whatever the machine's environment names: the cases name their own.
  const ScopedVariable bundle("CURL_CA_BUNDLE", nullptr), folder("SSL_CERT_DIR", nullptr);
  const ScopedVariable file("SSL_CERT_FILE", nullptr);
  for (const Case& c : cases) {
    file.set(c.trusted);
    const auto transport = makeHttpTransport(parsePostUrl(c.url), std::nullopt, kTimeouts);
    const PostAnswer answer = transport->post("xml=1");
    EXPECT_EQ(answer.delivered, c.delivered) << c.what << ": " << answer.failure;
    if (!c.delivered) {
      EXPECT_TRUE(answer.failure.starts_with(certificateRefused(""))) << c.what << ": " << answer.failure;
      EXPECT_NE(answer.failure.find(c.reason), std::string::npos) << c.what << ": " << answer.failure;
    }
  }
}

#if !defined(_WIN32)
// A server that closes while a long request still goes out over https: the post fails, and
// the broken pipe does not end the program (OpenSSL writes to the socket itself).
TEST(PostOverTls, AServerClosingMidRequestEndsThePostNotTheProgram) {
  const char* url = std::getenv("NORVEL_TLS_CLOSING_URL");
  const char* authority = std::getenv("NORVEL_TLS_BOARD_CA");
  if (!url || !authority) GTEST_SKIP() << "run beside tls-board.py, as the test host.post-tls does";
  const ScopedVariable bundle("CURL_CA_BUNDLE", authority);
  const auto transport = makeHttpTransport(parsePostUrl(url), std::nullopt, kTimeouts);
  const PostAnswer answer = transport->post("xml=" + std::string(std::size_t{16} << 20, 'x'));
  EXPECT_FALSE(answer.delivered);
  EXPECT_TRUE(answer.failure == kClosedEarly || answer.failure == kNotSent) << answer.failure;
}
#endif

}  // namespace
}  // namespace norvel::host::post
