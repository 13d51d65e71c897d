// Copies of this program run as workers: each is handed its work whole on its standard
// input and answers on its standard output, so that work which must not share a process (the
// plug-in keeps one state per process) runs on every core. The one place that starts
// processes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace norvel::host {

struct ProcessError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The running program's own file; throws ProcessError when the system cannot say.
std::filesystem::path thisProgram();

// What a worker gave back once it ended.
struct WorkerEnd {
  std::string output;
  int status = 0;       // its exit code; 128 + the signal that ended it
  std::string failure;  // why its input could not be handed over whole, or empty
};

class WorkerProcess {
 public:
  // Starts program with args (UTF-8); its standard error is this program's. Throws
  // ProcessError.
  WorkerProcess(const std::filesystem::path& program, const std::vector<std::string>& args);
  // A worker not waited for is ended first.
  ~WorkerProcess();
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;

  // Hands it the first part of its input, which it reads while the rest is made; why it
  // could not, or empty.
  std::string send(std::string_view input);
  // Hands it the rest of its input and ends its input there; then reads its output to the end
  // and waits for it. A worker must read all of its input before it answers, or both would wait.
  WorkerEnd finish(std::string_view input);

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

// The worker's side: its standard input, byte for byte, as it comes.
class StandardInput {
 public:
  // What came up to and with the first line that is end (its line feed included); all that
  // came when the input ends before it.
  std::string until(std::string_view end);
  // What comes to the end of the input.
  std::string rest();

 private:
  bool more();  // false at the end of the input
  std::string buffer_;
  bool ended_ = false;
};

// The most memory this process has held at once, as the system counts it; 0 if unknown.
std::uint64_t peakResidentBytes();

}  // namespace norvel::host
