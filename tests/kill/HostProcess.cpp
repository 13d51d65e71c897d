#include "tests/kill/HostProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace norvel::kill {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

HostProgram HostProgram::fromEnvironment() {
  HostProgram program;
  const std::string emulator = environment("KILL_EMULATOR");
  const std::string host = environment("KILL_HOST");
  if (host.empty()) throw std::runtime_error("KILL_HOST does not name the host program");
  if (!emulator.empty()) program.command.push_back(emulator);
  program.command.push_back(host);
  program.build = emulator.empty() ? "native" : "Wine";
  return program;
}

std::string Ending::describe() const {
  if (timedOut) return "still running when its time was up";
  if (killed) return "killed";
  if (exitCode < 0) return "ended by a signal";
  return "exit code " + std::to_string(exitCode);
}

bool Ending::printed(const std::string& line) const {
  return output.rfind(line + "\n", 0) == 0 || output.find("\n" + line + "\n") != std::string::npos;
}

HostProcess::HostProcess(const HostProgram& program, const std::vector<std::string>& args,
                         const std::filesystem::path& folder, const std::filesystem::path& errorLog) {
  std::vector<std::string> words = program.command;
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the host's output");
  const std::string folderText = folder.string();
  const std::string errorText = errorLog.string();
  pid_ = ::fork();
  if (pid_ == 0) {
    // Only calls that are safe between fork and exec.
    const int in = ::open("/dev/null", O_RDONLY);
    const int err = ::open(errorText.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(pipeEnds[1], 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(folderText.c_str()) != 0) {
      ::_exit(126);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  out_ = pipeEnds[0];
  if (pid_ < 0) {
    ::close(out_);
    throw std::runtime_error("could not start the host");
  }
}

HostProcess::~HostProcess() {
  if (pid_ > 0) {
    kill();
    int status;
    ::waitpid(pid_, &status, 0);
  }
  if (out_ >= 0) ::close(out_);
}

bool HostProcess::readSome(Clock::time_point until) {
  if (outputEnded_) {
    std::this_thread::sleep_until(std::min(until, Clock::now() + std::chrono::milliseconds(1)));
    return false;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  pollfd p{out_, POLLIN, 0};
  const int ready = ::poll(&p, 1, static_cast<int>(left < 0 ? 0 : left));
  if (ready <= 0) return false;
  char block[65536];
  const ssize_t got = ::read(out_, block, sizeof block);
  if (got <= 0) {
    outputEnded_ = got == 0;
    return false;
  }
  output_.append(block, static_cast<std::size_t>(got));
  return true;
}

std::optional<Clock::time_point> HostProcess::awaitLine(const std::string& line, std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  for (;;) {
    const std::size_t at = output_.find(line + "\n", scanned_);
    if (at != std::string::npos && (at == 0 || output_[at - 1] == '\n')) {
      scanned_ = at + line.size() + 1;
      return Clock::now();
    }
    if (!readSome(until)) return std::nullopt;
  }
}

void HostProcess::kill() {
  if (pid_ > 0 && ::kill(pid_, SIGKILL) == 0) killed_ = true;
}

void HostProcess::interrupt() {
  if (pid_ > 0) ::kill(pid_, SIGINT);
}

Ending HostProcess::wait(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  Ending ending;
  int status = 0;
  for (;;) {
    // Drain the output so that a host with much to say is never stopped by a full pipe.
    while (readSome(Clock::now())) {
    }
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (Clock::now() > until) {
      kill();
      ::waitpid(pid_, &status, 0);
      ending.timedOut = true;
      break;
    }
    readSome(Clock::now() + std::chrono::milliseconds(5));
  }
  while (readSome(Clock::now())) {
  }
  pid_ = -1;
  ending.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && killed_;
  ending.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ending.output = output_;
  return ending;
}

Ending runToEnd(const HostProgram& program, const std::vector<std::string>& args, const std::filesystem::path& folder,
                const std::filesystem::path& errorLog, std::chrono::milliseconds timeout) {
  HostProcess process(program, args, folder, errorLog);
  return process.wait(timeout);
}

}  // namespace norvel::kill
