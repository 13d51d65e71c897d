// The stop request: an event object on Windows, a pipe elsewhere, so that a wait on the
// log's folder wakes up for it; Ctrl-C's handler only sets it, which is safe there.
#include "host/follow/StopSignal.h"

#include <atomic>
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
#if defined(_WIN32)
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~State() {
    if (event) CloseHandle(event);
  }
  void request() {
    stopped.store(true);
    if (event) SetEvent(event);
  }
#else
  int pipe[2] = {-1, -1};
  State() {
    if (::pipe(pipe) == 0) {
      for (int end : pipe) fcntl(end, F_SETFD, FD_CLOEXEC);
      // A full pipe must not block the signal handler.
      fcntl(pipe[1], F_SETFL, O_NONBLOCK);
    }
  }
  ~State() {
    for (int end : pipe)
      if (end >= 0) close(end);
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
    std::signal(SIGINT, SIG_DFL);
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
  sigaction(SIGINT, &action, nullptr);
#endif
}

void StopSignal::requestStop() { state_->request(); }

bool StopSignal::stopRequested() const { return state_->stopped.load(); }

#if defined(_WIN32)
StopHandle StopSignal::event() const { return state_->event; }

bool StopSignal::waitFor(std::chrono::milliseconds timeout) const {
  if (!stopRequested() && state_->event) WaitForSingleObject(state_->event, static_cast<DWORD>(timeout.count()));
  return stopRequested();
}
#else
int StopSignal::fd() const { return state_->pipe[0]; }

bool StopSignal::waitFor(std::chrono::milliseconds timeout) const {
  pollfd wake{state_->pipe[0], POLLIN, 0};
  if (!stopRequested() && wake.fd >= 0) poll(&wake, 1, static_cast<int>(timeout.count()));
  return stopRequested();
}
#endif

void StopSignal::stopAtEndOf(std::FILE* input) {
  std::thread([state = state_, input] {
    char discarded[512];
    while (std::fread(discarded, 1, sizeof discarded, input) > 0) {
    }
    state->request();
  }).detach();
}

}  // namespace norvel::host::follow
