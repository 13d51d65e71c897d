// Posts the running score to an online scoreboard from a thread of its own, so that
// scoring never waits for the network: at most once an interval while the score changes,
// one request at a time, a failed one tried again after growing pauses, and the last score
// once more at the end.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "host/live/post/HttpTransport.h"
#include "host/show/ScoreboardXml.h"

namespace norvel::host::post {

struct PosterOptions {
  PostUrl url;
  std::optional<Login> login;
  Software software;
  std::chrono::milliseconds interval{std::chrono::minutes(1)};
  // The pause after the first failure; it doubles with each failure in a row up to the longest.
  std::chrono::milliseconds firstRetry{std::chrono::seconds(10)}, longestRetry{std::chrono::minutes(5)};
  Timeouts timeouts;
};

// Called on the poster's thread with a whole line ("norvel-host: ...\n"); it never holds
// the login, and names the scoreboard by its origin alone.
using NoteSink = std::function<void(std::string_view)>;

class ScorePoster {
 public:
  // The transport is made from the options unless one is given (tests give theirs).
  ScorePoster(PosterOptions options, NoteSink note, std::unique_ptr<HttpTransport> transport = nullptr);
  // Ends at once: a post in flight is cancelled, nothing more is sent.
  ~ScorePoster();
  ScorePoster(const ScorePoster&) = delete;
  ScorePoster& operator=(const ScorePoster&) = delete;

  // The score after a QSO. Returns at once; the thread posts it when its time comes.
  void update(ScoreSnapshot snapshot);
  // Posts the last score once more (after any post in flight) and waits for it at most
  // wait, trying again meanwhile. True when it was delivered; either way the thread ends.
  bool finish(std::chrono::milliseconds wait);

 private:
  void run();
  bool pending() const;
  void send(std::unique_lock<std::mutex>& lock);

  PosterOptions options_;
  NoteSink note_;
  std::unique_ptr<HttpTransport> transport_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<ScoreSnapshot> latest_;
  std::optional<ScoreSnapshot> handled_;  // the last one delivered, or refused for its sums
  bool finalDue_ = false;     // finish() asked for the last score once more
  bool finishing_ = false, abandoned_ = false, done_ = false, finalDelivered_ = false;
  int failures_ = 0;          // in a row
  std::chrono::steady_clock::time_point nextAllowed_{};
  std::thread thread_;
};

}  // namespace norvel::host::post
