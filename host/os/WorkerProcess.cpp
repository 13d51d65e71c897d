/*
 * Runs a program as a worker with pipes for its standard input and output, and reads this
 * process's own standard input in parts. The constructor starts the worker, send() writes to it,
 * and finish() hands over the last input, closes that pipe, gathers the output to its end and only
 * then takes the exit status. A worker destroyed without finish() is killed. On the reading side,
 * more() fills a buffer from which until() cuts text up to a marker line and rest() takes what
 * remains. Windows and POSIX each have their own process code and more(); until() and rest() are
 * shared.
 */
#include "host/os/WorkerProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <psapi.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// POSIX leaves this declaration to the program; the workers are started with this environment.
extern char** environ;
#endif

#include "host/os/Utf8Path.h"
#include "host/os/WholeWrite.h"
#include "loader/ProgramFolder.h"

namespace norvel::host {

// An unknown program path becomes an exception here, so no start is tried with an empty one.
std::filesystem::path thisProgram() {
  std::filesystem::path self = programFile();
  if (self.empty()) throw ProcessError("cannot tell where this program is, to start its workers");
  return self;
}

#if defined(_WIN32)

namespace {

// One argument as the C run-time splits a command line back into arguments: quoted, with
// the backslashes before a quote (and before the closing one) doubled.
std::wstring quotedArgument(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // The extra backslash escapes the quote itself: one backslash and a quote come out as 1 * 2 +
    // 1 = 3 backslashes and the quote. Before any other character the run is written as it was.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

std::string systemMessage(DWORD code) {
  return "system error " + std::to_string(code);
}

// Handles made inheritable for one start and closed after it: two starts at once would hand
// each other's pipe ends to their children, which would then never see the end of input.
std::mutex startingMutex;

}  // namespace

struct WorkerProcess::Handles {
  HANDLE process = nullptr, input = nullptr, output = nullptr;
  bool waited = false;
};

WorkerProcess::WorkerProcess(const std::filesystem::path& program, const std::vector<std::string>& args)
    : handles_(std::make_unique<Handles>()) {
  std::wstring command = quotedArgument(program.wstring());
  for (const std::string& arg : args) command += L" " + quotedArgument(utf8Path(arg).wstring());

  // Held until the constructor leaves, so the child's ends are closed again before another start
  // can pass them on.
  std::lock_guard<std::mutex> starting(startingMutex);
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE childInput = nullptr, childOutput = nullptr;
  if (!CreatePipe(&childInput, &handles_->input, &inherited, 0)) throw ProcessError("cannot make a pipe: " + systemMessage(GetLastError()));
  if (!CreatePipe(&handles_->output, &childOutput, &inherited, 0)) {
    CloseHandle(childInput);
    CloseHandle(handles_->input);
    throw ProcessError("cannot make a pipe: " + systemMessage(GetLastError()));
  }
  // Our own ends stay ours.
  SetHandleInformation(handles_->input, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(handles_->output, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = childOutput;
  HANDLE errors = nullptr;
  // The copy is inheritable whatever the original is, so the worker's errors go where this
  // program's go.
  DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(), &errors, 0, TRUE,
                  DUPLICATE_SAME_ACCESS);
  startup.hStdError = errors;
  PROCESS_INFORMATION started{};
  // The command is passed as data() because CreateProcessW may write into that buffer.
  const BOOL ok = CreateProcessW(program.wstring().c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &started);
  // Taken before the CloseHandle calls, which may set an error of their own.
  const DWORD error = GetLastError();
  // While this process held the write end of the output, finish() would never see that pipe end.
  CloseHandle(childInput);
  CloseHandle(childOutput);
  if (errors) CloseHandle(errors);
  if (!ok) {
    CloseHandle(handles_->input);
    CloseHandle(handles_->output);
    throw ProcessError("cannot start " + utf8Text(program) + ": " + systemMessage(error));
  }
  CloseHandle(started.hThread);
  handles_->process = started.hProcess;
}

WorkerProcess::~WorkerProcess() {
  if (handles_->input) CloseHandle(handles_->input);
  if (handles_->output) CloseHandle(handles_->output);
  if (!handles_->waited) {
    TerminateProcess(handles_->process, 1);
    // TerminateProcess only begins the end; the wait sees it through.
    WaitForSingleObject(handles_->process, INFINITE);
  }
  CloseHandle(handles_->process);
}

std::string WorkerProcess::send(std::string_view input) {
  while (!input.empty()) {
    DWORD written = 0;
    // WriteFile counts in a DWORD, so a long input goes in pieces: 2,500,000 bytes are tried as
    // 1,048,576 twice, then 402,848. A shorter write just leaves more for the next round.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(input.size(), 1 << 20));
    if (!WriteFile(handles_->input, input.data(), chunk, &written, nullptr))
      return "its input could not be handed over: " + systemMessage(GetLastError());
    input.remove_prefix(written);
  }
  return {};
}

// For one call per worker, since the input is closed for good. A failed send is noted in failure,
// and the output and status are still collected.
WorkerEnd WorkerProcess::finish(std::string_view input) {
  WorkerEnd end;
  end.failure = send(input);
  CloseHandle(handles_->input);
  handles_->input = nullptr;
  char buffer[1 << 16];
  DWORD got = 0;
  while (ReadFile(handles_->output, buffer, sizeof buffer, &got, nullptr) && got > 0) end.output.append(buffer, got);
  WaitForSingleObject(handles_->process, INFINITE);
  handles_->waited = true;
  // Stays 1, a failure, if the exit code cannot be had.
  DWORD code = 1;
  GetExitCodeProcess(handles_->process, &code);
  end.status = static_cast<int>(code);
  return end;
}

bool StandardInput::more() {
  if (ended_) return false;
  // Text mode would turn \r\n into \n and take a Ctrl-Z byte for the end of input.
  _setmode(_fileno(stdin), _O_BINARY);
  char buffer[1 << 16];
  // What the pipe holds, not a full buffer: the rest may come only after an answer.
  const int got = _read(_fileno(stdin), buffer, sizeof buffer);
  if (got <= 0) return !(ended_ = true);
  buffer_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

std::uint64_t peakResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize;
}

#else

namespace {

// A worker that ends before it has read its input must not end this program with it: its
// pipe then fails a write, which is said as such.
void ignoreBrokenPipes() {
  // Holds for the whole process, and an ignored signal stays ignored in the workers it starts.
  static std::once_flag once;
  std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

// The -1 makes a second close harmless: the destructor closes again what finish() closed, when the
// number may already belong to another file.
void closeEnd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

struct WorkerProcess::Handles {
  pid_t pid = -1;
  int input = -1, output = -1;
  // Once waited for, the pid may be given to another process, so the destructor must not kill it.
  bool waited = false;
};

WorkerProcess::WorkerProcess(const std::filesystem::path& program, const std::vector<std::string>& args)
    : handles_(std::make_unique<Handles>()) {
  ignoreBrokenPipes();
  const std::string file = program.string();
  std::vector<char*> argv{const_cast<char*>(file.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Closed on exec, so that a worker started beside this one holds no end of its pipes.
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    // Kept before close() can change errno. Ends never made are still -1 and are skipped.
    const int error = errno;
    for (int fd : {in[0], in[1], out[0], out[1]})
      if (fd >= 0) ::close(fd);
    throw ProcessError(std::string("cannot make a pipe: ") + std::strerror(error));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 lack close-on-exec, so the worker keeps 0 and 1 while the pipe's
  // original descriptors close.
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // posix_spawn returns its error number instead of setting errno.
  const int error = ::posix_spawn(&handles_->pid, file.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  handles_->input = in[1];
  handles_->output = out[0];
  if (error != 0) {
    closeEnd(handles_->input);
    closeEnd(handles_->output);
    handles_->waited = true;
    throw ProcessError("cannot start " + file + ": " + std::strerror(error));
  }
}

WorkerProcess::~WorkerProcess() {
  closeEnd(handles_->input);
  closeEnd(handles_->output);
  if (!handles_->waited) {
    ::kill(handles_->pid, SIGKILL);
    int status = 0;
    // Also collects the killed worker, which would otherwise stay as a zombie.
    while (::waitpid(handles_->pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

std::string WorkerProcess::send(std::string_view input) {
  if (!writeWhole(handles_->input, input)) return std::string("its input could not be handed over: ") + std::strerror(errno);
  return {};
}

WorkerEnd WorkerProcess::finish(std::string_view input) {
  WorkerEnd end;
  end.failure = send(input);
  closeEnd(handles_->input);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(handles_->output, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    end.output.append(buffer, static_cast<std::size_t>(got));
  }
  closeEnd(handles_->output);
  int status = 0;
  // Waited for only after the output has ended: a worker blocked on a full pipe could not exit.
  while (::waitpid(handles_->pid, &status, 0) < 0 && errno == EINTR) {
  }
  handles_->waited = true;
  // Exit code 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137, as a shell reports it.
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return end;
}

bool StandardInput::more() {
  if (ended_) return false;
  char buffer[1 << 16];
  ssize_t got = 0;
  while ((got = ::read(0, buffer, sizeof buffer)) < 0 && errno == EINTR) {
  }
  // A failed read counts as the end too, and ended_ keeps later calls from reading again.
  if (got <= 0) return !(ended_ = true);
  buffer_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

std::uint64_t peakResidentBytes() {
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

#endif

// Returns the text through the marker line and leaves the rest buffered. With end "END" and
// "XEND\nEND\n" buffered, the hit at 1 follows an X and is passed over; the one at 5 follows a
// newline, so 5 + 4 = 9 bytes are returned. A marker line ending in \r\n does not match.
std::string StandardInput::until(std::string_view end) {
  const std::string line = std::string(end) + "\n";
  for (;;) {
    for (std::size_t at = buffer_.find(line); at != std::string::npos; at = buffer_.find(line, at + 1)) {
      if (at > 0 && buffer_[at - 1] != '\n') continue;  // the end of a longer line
      std::string part = buffer_.substr(0, at + line.size());
      buffer_.erase(0, at + line.size());
      return part;
    }
    // Each read is followed by a search from the buffer's start, which finds a marker split
    // between two reads. At the end of input the remainder comes back without a marker, perhaps
    // empty.
    if (!more()) return std::exchange(buffer_, {});
  }
}

std::string StandardInput::rest() {
  while (more()) {
  }
  return std::exchange(buffer_, {});
}

}  // namespace norvel::host
