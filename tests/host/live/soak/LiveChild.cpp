#include "LiveChild.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <stdexcept>

namespace norvel::host::test {
namespace {

// Reads fd line by line onto lines until its end.
void readLines(int fd, std::mutex& mutex, std::vector<LiveChild::Line>& lines) {
  std::string pending;
  char buffer[65536];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    const auto at = LiveChild::Clock::now();
    pending.append(buffer, static_cast<std::size_t>(got));
    std::lock_guard<std::mutex> hold(mutex);
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
      lines.push_back({pending.substr(0, end), at});
  }
  ::close(fd);
}

}  // namespace

LiveChild::LiveChild(const std::string& program, const std::vector<std::string>& arguments, int mostDescriptors) {
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("no pipes for the child");
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot start " + program);
  if (pid_ == 0) {
    // As the red team found the program: 1,024 descriptors unless asked otherwise.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, static_cast<rlim_t>(mostDescriptors));
    setrlimit(RLIMIT_NOFILE, &limit);
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  input_ = in[1];
  outReader_ = std::thread([this, fd = out[0]] { readLines(fd, mutex_, out_); });
  errReader_ = std::thread([this, fd = err[0]] { readLines(fd, mutex_, err_); });
}

LiveChild::~LiveChild() {
  if (!ended_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (input_ >= 0) ::close(input_);
  if (outReader_.joinable()) outReader_.join();
  if (errReader_.joinable()) errReader_.join();
}

std::optional<LiveChild::Line> LiveChild::waitFor(const std::vector<Line>& lines, const std::string& text,
                                                  std::chrono::milliseconds wait) const {
  for (const auto until = Clock::now() + wait;;) {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      for (const Line& line : lines)
        if (line.text.find(text) != std::string::npos) return line;
    }
    if (Clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::optional<LiveChild::Line> LiveChild::waitForOut(const std::string& text, std::chrono::milliseconds wait) const {
  return waitFor(out_, text, wait);
}

std::optional<LiveChild::Line> LiveChild::waitForErr(const std::string& text, std::chrono::milliseconds wait) const {
  return waitFor(err_, text, wait);
}

std::vector<LiveChild::Line> LiveChild::out() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return out_;
}

std::string LiveChild::err() const {
  std::lock_guard<std::mutex> hold(mutex_);
  std::string all;
  for (const Line& line : err_) all += line.text + "\n";
  return all;
}

std::size_t LiveChild::statusField(const char* name) const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(name)) return std::stoull(line.substr(std::string(name).size())) * 1024;  // in kB
  return 0;
}

std::size_t LiveChild::residentBytes() const { return ended_ ? 0 : statusField("VmRSS:"); }
std::size_t LiveChild::peakResidentBytes() const { return ended_ ? 0 : statusField("VmHWM:"); }

void LiveChild::signal(int number) const {
  if (!ended_) ::kill(pid_, number);
}

std::optional<std::pair<int, LiveChild::Clock::time_point>> LiveChild::waitForExit(std::chrono::milliseconds wait) {
  for (const auto until = Clock::now() + wait;;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), Clock::now()};
    }
    if (Clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace norvel::host::test
