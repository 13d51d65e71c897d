// norvel-host run as a child for the soak: its standard input a pipe kept open (its end
// would end the run), what it prints read line by line with the moment each came, its
// resident memory looked at from outside, ended by a signal.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace norvel::host::test {

class LiveChild {
 public:
  using Clock = std::chrono::steady_clock;
  struct Line {
    std::string text;
    Clock::time_point at;
  };

  // Starts program with arguments; the child may open at most mostDescriptors files.
  LiveChild(const std::string& program, const std::vector<std::string>& arguments, int mostDescriptors);
  ~LiveChild();
  LiveChild(const LiveChild&) = delete;
  LiveChild& operator=(const LiveChild&) = delete;

  // The first line of standard output (or error) holding text, waited for at most wait.
  std::optional<Line> waitForOut(const std::string& text, std::chrono::milliseconds wait) const;
  std::optional<Line> waitForErr(const std::string& text, std::chrono::milliseconds wait) const;
  std::vector<Line> out() const;
  std::string err() const;

  // Its resident memory now, and the most it has had, in bytes (0 once it is gone).
  std::size_t residentBytes() const;
  std::size_t peakResidentBytes() const;

  void signal(int number) const;
  // Its exit status once it ended within wait, with the moment it was seen ended.
  std::optional<std::pair<int, Clock::time_point>> waitForExit(std::chrono::milliseconds wait);

 private:
  std::optional<Line> waitFor(const std::vector<Line>& lines, const std::string& text,
                              std::chrono::milliseconds wait) const;
  std::size_t statusField(const char* name) const;

  pid_t pid_ = -1;
  int input_ = -1;
  bool ended_ = false;
  mutable std::mutex mutex_;
  std::vector<Line> out_, err_;
  std::thread outReader_, errReader_;
};

}  // namespace norvel::host::test
