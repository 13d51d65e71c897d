// A scoreboard of the test's own on 127.0.0.1, on plain sockets so that it runs natively and
// under Wine alike: it takes POSTs, keeps what it was sent, and answers with the status and
// after the delay the test sets; it counts the requests it holds at once. It can also
// answer as a hostile server would: nothing, half an answer, garbage, or without end.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace norvel::host::test {

enum class BoardAnswer {
  kScoreboard,      // the status the test set, "ok"
  kCloseAtOnce,     // closes without a byte
  kCloseMidHeader,  // "HTTP/1.1 200 OK\r\nContent-Le", closed
  kGarbage,         // "garbage", closed
  kShortBody,       // a Content-Length of 100 and two bytes of it, closed
  kEndlessBody,     // a Content-Length of a gigabyte, sent for as long as it is taken
  kEndlessChunks,   // chunks without end
  kEndlessHeader,   // one header line without end
  kTrickle,         // a byte of the header every 50 ms, without end
  kSilence,         // the request taken, no answer, the connection held
};

struct ReceivedPost {
  std::string path, contentType, authorization, body;
  std::chrono::steady_clock::time_point at;
};

class LoopbackScoreboard {
 public:
  // Listens on port (0: any free one).
  explicit LoopbackScoreboard(int port = 0);
  ~LoopbackScoreboard();

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/score"; }

  // The statuses of the next answers, then 200; and the time each answer waits.
  void answerWith(std::vector<int> statuses);
  void delayAnswers(std::chrono::milliseconds delay) { delay_ = delay; }
  void answerAs(BoardAnswer answer) { answer_ = answer; }
  // Each request answered as the next of answers, in turn, from the first again after the last.
  void answerInTurn(std::vector<BoardAnswer> answers);
  // The bytes of hostile answers sent, as far as the poster took them.
  std::size_t bytesSent() const { return sent_.load(); }

  // Stops listening and drops what it holds; start() listens on the same port again.
  void stop();
  void start();

  std::vector<ReceivedPost> received() const;
  // Waits until count posts were answered 200, at most wait.
  bool waitForDelivered(std::size_t count, std::chrono::milliseconds wait) const;
  int mostAtOnce() const { return mostAtOnce_.load(); }

 private:
  void acceptLoop(std::intptr_t listener);
  void serve(std::intptr_t connection);
  // Sends all of bytes unless the poster stops taking them or the board stops.
  bool sendAll(std::intptr_t connection, const std::string& bytes);
  void answerHostile(std::intptr_t connection, BoardAnswer answer);

  int port_ = 0;
  std::intptr_t listener_ = -1;
  std::atomic<bool> running_{false};
  std::thread acceptor_;
  std::vector<std::thread> connections_;
  std::atomic<std::chrono::milliseconds> delay_{std::chrono::milliseconds(0)};
  std::atomic<int> atOnce_{0}, mostAtOnce_{0};
  std::atomic<BoardAnswer> answer_{BoardAnswer::kScoreboard};
  std::atomic<std::size_t> sent_{0};

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<int> statuses_;
  std::vector<BoardAnswer> turns_;
  std::size_t turn_ = 0;
  std::vector<ReceivedPost> received_;
  std::size_t delivered_ = 0;
};

// The value of the form's field name, decoded.
std::string formValue(const std::string& form, const std::string& name);

}  // namespace norvel::host::test
