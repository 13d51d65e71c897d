// The terminal taken for a live screen. What puts it back must work from a signal handler
// too, so it is kept in one place of fixed size and does nothing but tcsetattr() and write().
#include "host/os/Terminal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#if !defined(_WIN32)
#include <atomic>
#include <cerrno>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#endif

namespace norvel::host {

bool writeTerminal(std::FILE* stream, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  return std::fflush(stream) == 0;
}

// A terminal that cannot move the cursor is not trusted with colours either.
TerminalAbilities terminalAbilities() {
  const char* term = std::getenv("TERM");
  const char* noColour = std::getenv("NO_COLOR");
  const bool dumb = term == nullptr || *term == '\0' || std::string_view(term) == "dumb";
  return {.colour = !dumb && (noColour == nullptr || *noColour == '\0'), .cursor = !dumb};
}

#if defined(_WIN32)

std::optional<TerminalSize> terminalSize(std::FILE*) { return std::nullopt; }

struct TerminalSession::Inside {};
TerminalSession::TerminalSession(Handlers, std::string_view) {}
TerminalSession::~TerminalSession() = default;

#else

std::optional<TerminalSize> terminalSize(std::FILE* stream) {
  const int fd = fileno(stream);
  winsize size{};
  if (!::isatty(fd) || ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return std::nullopt;
  return TerminalSize{size.ws_row, size.ws_col};
}

namespace {

// The signals after which the program ends at once: the terminal is put back first, then
// the action there was before (the default, or a sanitizer's) takes them.
constexpr int kEnding[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int kCaught[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGWINCH, SIGCONT, SIGTSTP};
constexpr std::size_t kCaughtCount = sizeof kCaught / sizeof kCaught[0];

// The one session's terminal, as the handlers need it.
struct Taken {
  std::atomic<bool> active{false};
  bool modes = false;  // standard input's modes were changed
  termios found{}, taken{};
  std::atomic<int> wake{-1};  // the write end of the session's wake pipe
  char reset[64] = {};
  std::size_t resetLength = 0;
  struct sigaction before[kCaughtCount] = {};
  std::terminate_handler terminateBefore = nullptr;
};
Taken taken;

void putBack() {
  if (!taken.active.load()) return;
  if (taken.modes) tcsetattr(STDIN_FILENO, TCSANOW, &taken.found);
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, taken.reset, taken.resetLength);
}

void wake() {
  const char byte = 1;
  if (const int fd = taken.wake.load(); fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
}

void catchSignal(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

const struct sigaction& actionBefore(int signal) {
  std::size_t i = 0;
  while (kCaught[i] != signal) ++i;
  return taken.before[i];
}

void onResize(int) {
  const int saved = errno;
  wake();
  errno = saved;
}

void onContinue(int) {
  const int saved = errno;
  if (taken.active.load() && taken.modes) tcsetattr(STDIN_FILENO, TCSANOW, &taken.taken);
  wake();
  errno = saved;
}

// Stopped as the default action stops, the terminal put back first; onContinue takes it again.
void onSuspend(int) {
  const int saved = errno;
  putBack();
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &suspend, nullptr);
  raise(SIGTSTP);
  catchSignal(SIGTSTP, onSuspend);
  errno = saved;
}

void onEnding(int signal) {
  putBack();
  taken.active.store(false);
  sigaction(signal, &actionBefore(signal), nullptr);
  raise(signal);  // taken when this handler returns
}

[[noreturn]] void onTerminate() {
  putBack();
  taken.active.store(false);
  if (taken.terminateBefore) taken.terminateBefore();
  std::abort();
}

void makePipe(int (&ends)[2]) {
  if (::pipe(ends) != 0) {
    ends[0] = ends[1] = -1;
    return;
  }
  for (const int end : ends) {
    fcntl(end, F_SETFD, FD_CLOEXEC);
    fcntl(end, F_SETFL, O_NONBLOCK);  // a handler's write never blocks
  }
}

void drain(int fd) {
  char bytes[64];
  while (::read(fd, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

struct TerminalSession::Inside {
  Handlers handlers;
  int wakePipe[2] = {-1, -1}, quitPipe[2] = {-1, -1};
  std::thread reader;

  void read() {
    pollfd wait[] = {{handlers.keys ? STDIN_FILENO : -1, POLLIN, 0}, {wakePipe[0], POLLIN, 0}, {quitPipe[0], POLLIN, 0}};
    while (true) {
      if (poll(wait, 3, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (wait[2].revents != 0) return;
      if (wait[1].revents & POLLIN) {
        drain(wakePipe[0]);
        if (handlers.resized) handlers.resized();
      }
      if (wait[0].revents != 0) {
        char bytes[256];
        const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got > 0) {
          handlers.keys(std::string_view(bytes, static_cast<std::size_t>(got)));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
          wait[0].fd = -1;
          if (handlers.inputEnded) handlers.inputEnded();
        }
      }
    }
  }
};

TerminalSession::TerminalSession(Handlers handlers, std::string_view resetBytes) : inside_(std::make_unique<Inside>()) {
  Inside& in = *inside_;
  in.handlers = std::move(handlers);
  makePipe(in.wakePipe);
  makePipe(in.quitPipe);
  taken.resetLength = std::min(resetBytes.size(), sizeof taken.reset - 1);
  std::memcpy(taken.reset, resetBytes.data(), taken.resetLength);
  taken.modes = false;
  if (in.handlers.keys && ::isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &taken.found) == 0) {
    taken.taken = taken.found;
    // A key at a time, echoed by the screen; Ctrl-C, Ctrl-Z and Ctrl-\ still signal.
    taken.taken.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    taken.taken.c_cc[VMIN] = 1;
    taken.taken.c_cc[VTIME] = 0;
    taken.modes = tcsetattr(STDIN_FILENO, TCSANOW, &taken.taken) == 0;
  }
  if (!taken.modes) in.handlers.keys = nullptr;
  taken.wake.store(in.wakePipe[1]);
  taken.active.store(true);
  for (std::size_t i = 0; i < kCaughtCount; ++i) sigaction(kCaught[i], nullptr, &taken.before[i]);
  for (const int signal : kEnding) catchSignal(signal, onEnding);
  catchSignal(SIGWINCH, onResize);
  catchSignal(SIGCONT, onContinue);
  // A program started with Ctrl-Z ignored (no job control) keeps it so.
  if (actionBefore(SIGTSTP).sa_handler != SIG_IGN) catchSignal(SIGTSTP, onSuspend);
  taken.terminateBefore = std::set_terminate(onTerminate);
  static const bool atExit = std::atexit(putBack) == 0;
  (void)atExit;
  in.reader = std::thread([&in] { in.read(); });
}

TerminalSession::~TerminalSession() {
  Inside& in = *inside_;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(in.quitPipe[1], &byte, 1);
  if (in.reader.joinable()) in.reader.join();
  for (std::size_t i = 0; i < kCaughtCount; ++i) sigaction(kCaught[i], &taken.before[i], nullptr);
  std::set_terminate(taken.terminateBefore);
  putBack();
  taken.active.store(false);
  taken.wake.store(-1);
  for (const int end : {in.wakePipe[0], in.wakePipe[1], in.quitPipe[0], in.quitPipe[1]})
    if (end >= 0) ::close(end);
}

#endif

}  // namespace norvel::host
