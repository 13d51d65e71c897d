// The stop request: an event object on Windows, a pipe elsewhere, so that a wait on the
// log's folder wakes up for it; Ctrl-C's handler only sets it, which is safe there.
#include "host/os/StopSignal.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace norvel::host::follow {

struct StopSignal::State {
  std::atomic<bool> stopped{false};
  std::mutex linesMutex;
  std::deque<std::string> lines;
  void keep(std::string line) {
    std::lock_guard lock(linesMutex);
    lines.push_back(std::move(line));
    lineCame();
  }
#if defined(_WIN32)
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE lineEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~State() {
    for (HANDLE h : {event, lineEvent})
      if (h) CloseHandle(h);
  }
  void request() {
    stopped.store(true);
    if (event) SetEvent(event);
  }
  void lineCame() {
    if (lineEvent) SetEvent(lineEvent);
  }
  void linesTaken() {
    if (lineEvent) ResetEvent(lineEvent);
  }
#else
  int pipe[2] = {-1, -1};
  int linePipe[2] = {-1, -1};
  State() {
    for (int* ends : {pipe, linePipe}) {
      if (::pipe(ends) != 0) continue;
      for (int i = 0; i < 2; ++i) fcntl(ends[i], F_SETFD, FD_CLOEXEC);
      // A full pipe must not block the signal handler, nor an empty one its reader.
      for (int i = 0; i < 2; ++i) fcntl(ends[i], F_SETFL, O_NONBLOCK);
    }
  }
  ~State() {
    for (int end : {pipe[0], pipe[1], linePipe[0], linePipe[1]})
      if (end >= 0) close(end);
  }
  void lineCame() {
    const char byte = 1;
    if (linePipe[1] >= 0) {
      [[maybe_unused]] const ssize_t written = write(linePipe[1], &byte, 1);
    }
  }
  void linesTaken() {
    char drained[64];
    while (linePipe[0] >= 0 && read(linePipe[0], drained, sizeof drained) > 0) {
    }
  }
  // Only the atomic flag and write(), which a signal handler may call.
  void request() {
    stopped.store(true);
    if (pipe[1] >= 0) {
      const char byte = 1;
      [[maybe_unused]] const ssize_t written = write(pipe[1], &byte, 1);
    }
  }
#endif
};

namespace {

std::atomic<StopSignal::State*> interrupted{nullptr};

#if defined(_WIN32)
BOOL WINAPI onConsoleControl(DWORD kind) {
  if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT) return FALSE;
  if (StopSignal::State* state = interrupted.load()) state->request();
  return TRUE;
}
#else
// Ctrl-C, a service manager's stop, the terminal closed: each ends the run as the end of
// input does, with the final summary and the final post.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onInterrupt(int) {
  if (StopSignal::State* state = interrupted.load()) state->request();
}
#endif

}  // namespace

StopSignal::StopSignal() : state_(std::make_shared<State>()) {}

StopSignal::~StopSignal() {
  State* mine = state_.get();
  if (interrupted.compare_exchange_strong(mine, nullptr)) {
#if defined(_WIN32)
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
#else
    for (const int signal : kStopSignals) std::signal(signal, SIG_DFL);
#endif
  }
}

void StopSignal::catchInterrupt() {
  interrupted.store(state_.get());
#if defined(_WIN32)
  SetConsoleCtrlHandler(onConsoleControl, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
#endif
}

void StopSignal::requestStop() { state_->request(); }

bool StopSignal::stopRequested() const { return state_->stopped.load(); }

#if defined(_WIN32)
StopHandle StopSignal::event() const { return state_->event; }
StopHandle StopSignal::lineEvent() const { return state_->lineEvent; }

bool StopSignal::waitFor(std::chrono::milliseconds timeout) const {
  HANDLE handles[] = {state_->event, state_->lineEvent};
  if (!stopRequested() && !hasLines() && handles[0] && handles[1])
    WaitForMultipleObjects(2, handles, FALSE, static_cast<DWORD>(timeout.count()));
  return stopRequested();
}
#else
int StopSignal::fd() const { return state_->pipe[0]; }
int StopSignal::lineFd() const { return state_->linePipe[0]; }

bool StopSignal::waitFor(std::chrono::milliseconds timeout) const {
  pollfd wake[] = {{state_->pipe[0], POLLIN, 0}, {state_->linePipe[0], POLLIN, 0}};
  if (!stopRequested() && !hasLines() && wake[0].fd >= 0) poll(wake, 2, static_cast<int>(timeout.count()));
  return stopRequested();
}
#endif

std::vector<std::string> StopSignal::takeLines() const {
  std::lock_guard lock(state_->linesMutex);
  state_->linesTaken();
  std::vector<std::string> taken(std::make_move_iterator(state_->lines.begin()),
                                 std::make_move_iterator(state_->lines.end()));
  state_->lines.clear();
  return taken;
}

void StopSignal::addLine(std::string line) { state_->keep(std::move(line)); }

bool StopSignal::hasLines() const {
  std::lock_guard lock(state_->linesMutex);
  return !state_->lines.empty();
}

void StopSignal::stopAtEndOf(std::FILE* input, bool keepLines) {
  std::thread([state = state_, input, keepLines] {
    // A line longer than this is no call the operator typed: its rest is dropped.
    constexpr std::size_t kLongestLine = 200;
    std::string line;
    bool tooLong = false;
    for (int ch; (ch = std::fgetc(input)) != EOF;) {
      if (!keepLines) continue;
      if (ch != '\n') {
        if (line.size() < kLongestLine) line += static_cast<char>(ch);
        else tooLong = true;
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!tooLong) state->keep(std::move(line));
      line.clear();
      tooLong = false;
    }
    state->request();
  }).detach();
}

}  // namespace norvel::host::follow
