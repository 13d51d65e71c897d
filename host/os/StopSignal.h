// "Stop" for a run that waits on a log: Ctrl-C, SIGTERM or the end of standard input asks
// the run to finish (and print its summary) instead of ending the process.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#if defined(_WIN32)
using StopHandle = void*;  // an event object
#endif

namespace norvel::host::follow {

class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // Ctrl-C (and natively SIGTERM, a service manager's stop, and SIGHUP, a closed terminal)
  // asks this signal to stop, until it is destroyed; one signal at a time may.
  void catchInterrupt();
  // The end of this input (standard input, say) asks to stop. A detached thread reads it,
  // so the input must stay open for as long as the program runs. With keepLines each line
  // before the end is kept for takeLines() and wakes a wait.
  void stopAtEndOf(std::FILE* input, bool keepLines = false);
  // A line typed where the program reads the keys itself, kept as one read is.
  void addLine(std::string line);
  // The lines that came since the last call, without their line ends.
  std::vector<std::string> takeLines() const;
  bool hasLines() const;

  void requestStop();
  bool stopRequested() const;
  // Sleeps until stop is asked for, a line came or the time has passed; true when stopped.
  bool waitFor(std::chrono::milliseconds timeout) const;

  // Signalled (on Windows) or readable (elsewhere, for poll()) once stop is asked for.
#if defined(_WIN32)
  StopHandle event() const;
  StopHandle lineEvent() const;  // signalled while lines wait
#else
  int fd() const;
  int lineFd() const;  // readable while lines wait
#endif

  struct State;

 private:
  // Shared with the input's reader, which may outlive this object.
  std::shared_ptr<State> state_;
};

}  // namespace norvel::host::follow
