// The host program as a process of its own, which the driver starts in a folder, watches
// through its output and kills without warning (SIGKILL), as a crash or a power cut ends it.
// Under Wine the process is Wine running the Windows program; killing it ends the Windows
// process as abruptly.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace norvel::kill {

using Clock = std::chrono::steady_clock;

// The host program of the build under test and what runs it: from the environment, set by
// the test registration (KILL_HOST, and KILL_EMULATOR for Wine).
struct HostProgram {
  std::vector<std::string> command;  // emulator (if any) and program
  std::string build;                 // "native" or "Wine", for messages

  static HostProgram fromEnvironment();
};

struct Ending {
  bool killed = false;  // ended by our signal rather than by itself
  bool timedOut = false;
  int exitCode = -1;    // when it ended by itself; -1 for any other signal
  std::string output;   // everything it printed on its standard output
  std::string describe() const;
  // Whether the host printed line (before it ended).
  bool printed(const std::string& line) const;
};

class HostProcess {
 public:
  // Starts program with args in folder; standard input is empty (no terminal answers the
  // dialog), errors go to errorLog.
  HostProcess(const HostProgram& program, const std::vector<std::string>& args, const std::filesystem::path& folder,
              const std::filesystem::path& errorLog);
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  // The moment line came out, or nothing when the process ended or timeout passed first.
  std::optional<Clock::time_point> awaitLine(const std::string& line, std::chrono::milliseconds timeout);
  void kill();
  // SIGINT, as Ctrl-C at a terminal sends it.
  void interrupt();
  // Waits for the end; a process still running after timeout is killed and reported so.
  Ending wait(std::chrono::milliseconds timeout);

 private:
  bool readSome(Clock::time_point until);

  pid_t pid_ = -1;
  int out_ = -1;
  bool killed_ = false;
  bool outputEnded_ = false;
  std::string output_;
  std::size_t scanned_ = 0;  // lines before this offset have been matched already
};

// Runs the process to its end.
Ending runToEnd(const HostProgram& program, const std::vector<std::string>& args, const std::filesystem::path& folder,
                const std::filesystem::path& errorLog, std::chrono::milliseconds timeout);

}  // namespace norvel::kill
