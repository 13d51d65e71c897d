// What the poster makes of a scoreboard's answer, on both builds, against a scoreboard of
// the test's own that answers as a hostile server would: cut short, not HTTP, without end,
// a byte at a time or never. None is a delivery, each is said in the same words on both
// builds, and an answer without end is read only as far as its bound.
#include <chrono>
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
    EXPECT_EQ(board.received().size(), 1u) << c.what;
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

}  // namespace
}  // namespace norvel::host::post
