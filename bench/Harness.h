// A small benchmark harness, the same on both builds so that the native library and the
// DLL under Wine are timed alike: every case is calibrated once, then its repetitions run
// interleaved with those of every other case in a shuffled order, the two sides of a ratio
// side by side, so that a busy spell of the machine falls on both alike. Each figure is the
// median of the repetitions, in wall-clock time (std::chrono::steady_clock,
// QueryPerformanceCounter on Windows).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace norvel::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// What one repetition of a case sees: how many iterations to run, and where its time and
// figures go. A case times either its whole loop (measure) or pieces of it (addTime).
class State {
 public:
  explicit State(std::size_t iterations) : iterations_(iterations) {}

  std::size_t iterations() const { return iterations_; }
  template <class Body>
  void measure(Body&& body) {
    const auto start = Clock::now();
    for (std::size_t i = 0; i < iterations_; ++i) body();
    seconds_ += secondsSince(start);
  }
  void addTime(double seconds) { seconds_ += seconds; }
  void setFigure(const std::string& name, double value) { figures_[name] = value; }
  // The case could not do what it measures: its figures are not used.
  void fail(std::string why) { failure_ = std::move(why); }

  double seconds() const { return seconds_; }
  const std::map<std::string, double>& figures() const { return figures_; }
  const std::string& failure() const { return failure_; }

 private:
  std::size_t iterations_;
  double seconds_ = 0;
  std::map<std::string, double> figures_;
  std::string failure_;
};

struct Case {
  std::string name;
  std::function<void(State&)> body;
  // Set for cases whose single iteration is the figure (a whole process, a whole log).
  std::size_t fixedIterations = 0;
  // Fewer repetitions for the long ones; 0 takes the run's number.
  int repetitions = 0;
};

struct Options {
  int repetitions = 7;
  double minSeconds = 0.1;  // per repetition, which decides the iterations
  std::string filter;        // a regular expression searched in case names; empty runs all
  bool list = false;
};

// What one repetition of a case gave.
struct Repetition {
  double secondsPerIteration = 0;
  std::map<std::string, double> figures;
};

// Each case's medians: time per iteration and every figure it set; and its repetitions in
// the order they ran.
struct Result {
  double secondsPerIteration = 0;
  std::size_t iterations = 0;
  std::map<std::string, double> figures;
  std::vector<Repetition> repetitions;
};

class Harness {
 public:
  void add(Case c) { cases_.push_back(std::move(c)); }
  // Two cases compared in a ratio: each repetition of one runs right beside one of the
  // other (in a random order of the two), so that both see the machine in the same state.
  void pair(const std::string& a, const std::string& b) { pairs_.emplace_back(a, b); }
  // Runs the cases the filter selects, printing a line per case; false when one failed.
  bool run(const Options& options);
  // The case's medians, or null when it did not run (or failed).
  const Result* result(const std::string& name) const;
  // The median over the paired repetitions of f(a's, b's); not a number when either did not run.
  double paired(const std::string& a, const std::string& b,
                const std::function<double(const Repetition&, const Repetition&)>& f) const;

 private:
  std::vector<Case> cases_;
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, Result> results_;
};

// --repetitions=N --min-time=SECONDS --filter=REGEX --list; false (with a message) on others.
bool parseOptions(int argc, char** argv, Options& options);

}  // namespace norvel::bench
