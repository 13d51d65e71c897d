/*
 * One worker thread runs a loop that sends the newest snapshot whenever pending() says so and the
 * time has come. update() merely replaces that snapshot, so scores that come between two posts are
 * skipped. mutex_ guards the state shared with the callers, and changed_ wakes both sides; the
 * worker lets go of the mutex while it posts or writes a note, so update() need not wait for the
 * network.
 */
#include "host/live/post/ScorePoster.h"

#include <algorithm>

namespace norvel::host::post {
namespace {

using Clock = std::chrono::steady_clock;

// Rounds to tenths and drops a zero tenth: 1250 ms gives "1.3 s", 10000 ms gives "10 s".
std::string inSeconds(std::chrono::milliseconds pause) {
  const long long tenths = (pause.count() + 50) / 100;
  return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " s";
}

}  // namespace

ScorePoster::ScorePoster(PosterOptions options, NoteSink note, std::unique_ptr<HttpTransport> transport)
    : options_(std::move(options)), note_(std::move(note)), transport_(std::move(transport)) {
  if (!transport_) transport_ = makeHttpTransport(options_.url, options_.login, options_.timeouts);
  // Started last, because run() uses the transport at once.
  thread_ = std::thread([this] { run(); });
}

ScorePoster::~ScorePoster() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    abandoned_ = true;
  }
  changed_.notify_all();
  transport_->cancel();
  if (thread_.joinable()) thread_.join();
}

void ScorePoster::update(ScoreSnapshot snapshot) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (finishing_) return;
    latest_ = std::move(snapshot);
  }
  changed_.notify_all();
}

bool ScorePoster::finish(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A second call finds the thread joined and repeats the first result.
  if (!thread_.joinable()) return finalDelivered_;
  finishing_ = true;
  // With no score ever given there is nothing to send, and finish() returns false.
  finalDue_ = latest_.has_value();
  changed_.notify_all();
  const bool ended = changed_.wait_for(lock, wait, [this] { return done_; });
  if (!ended) {
    abandoned_ = true;
    note_("norvel-host: gave up posting the final score to " + options_.url.origin() + " after " + inSeconds(wait) + "\n");
  }
  const bool delivered = finalDelivered_;
  // The worker needs the mutex to end, so joining with it held would deadlock.
  lock.unlock();
  changed_.notify_all();
  if (!ended) transport_->cancel();
  thread_.join();
  return delivered;
}

bool ScorePoster::pending() const {
  if (!latest_) return false;
  return finalDue_ || !handled_ || !sameScore(*handled_, *latest_);
}

void ScorePoster::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!abandoned_) {
    if (!pending()) {
      if (finishing_) break;
      changed_.wait(lock);
      continue;
    }
    // The last score goes at once, unless the scoreboard just failed.
    const Clock::time_point due = finishing_ && failures_ == 0 ? Clock::now() : nextAllowed_;
    if (Clock::now() < due) {
      // An update wakes this wait early, but the loop comes back here until due; finish() makes
      // due now unless the last post failed.
      changed_.wait_until(lock, due);
      continue;
    }
    send(lock);
  }
  done_ = true;
  changed_.notify_all();
}

void ScorePoster::send(std::unique_lock<std::mutex>& lock) {
  ScoreSnapshot snapshot = *latest_;
  // Read before unlocking: if finish() is called while this post is in flight, the post does not
  // count as the final one and another follows.
  const bool final = finalDue_;
  if (const auto mismatch = totalsMismatch(snapshot)) {
    // Counts as handled so that the same score is not refused again in a loop.
    handled_ = snapshot;
    finalDue_ = false;
    lock.unlock();
    note_("norvel-host: not posting a score whose bands do not add up to its total (" + *mismatch + ")\n");
    lock.lock();
    return;
  }
  lock.unlock();
  const PostAnswer answer = transport_->post(formField("xml", scoreboardXml(snapshot, options_.software)));
  lock.lock();
  if (abandoned_) return;
  const Clock::time_point now = Clock::now();
  if (answer.delivered) {
    if (failures_ > 0) {
      lock.unlock();
      note_("norvel-host: the score is posted to " + options_.url.origin() + " again\n");
      lock.lock();
    }
    failures_ = 0;
    handled_ = std::move(snapshot);
    nextAllowed_ = now + options_.interval;
    if (final) {
      finalDue_ = false;
      finalDelivered_ = true;
    }
    return;
  }
  ++failures_;
  auto pause = options_.firstRetry;
  // With the default options the pauses are 10, 20, 40, 80, 160 and then 300 s. Stopping at the
  // longest also keeps the doubling from overflowing after many failures.
  for (int i = 1; i < failures_ && pause < options_.longestRetry; ++i) pause *= 2;
  pause = std::min(pause, options_.longestRetry);
  nextAllowed_ = now + pause;
  lock.unlock();
  note_("norvel-host: the score could not be posted to " + options_.url.origin() + ": " + answer.failure +
        "; trying again in " + inSeconds(pause) + "\n");
  lock.lock();
}

}  // namespace norvel::host::post
