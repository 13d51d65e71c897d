// A program run to its end as a child process: its wall-clock time and, natively, its
// peak resident memory as the system counted it.
#pragma once

#include <string>
#include <vector>

namespace norvel::bench {

struct ChildRun {
  bool ok = false;  // it ran and exited with status 0
  double seconds = 0;
  long long peakResidentBytes = 0;
  std::string failure;
};

// Runs program with args in the working folder, standard input and output on /dev/null (NUL).
// Its peak memory is as the system counts it for a direct child, which on Linux is at least
// the parent's own peak (the count survives fork and exec): see measuredChild.
ChildRun runChild(const std::string& program, const std::vector<std::string>& args);

// As runChild, but with standard input a pipe kept open and standard output read: the time
// is until marker first shows in the output; then standard input is closed and the child
// waited for.
ChildRun runUntilOutput(const std::string& program, const std::vector<std::string>& args, const std::string& marker);

#if !defined(_WIN32)
// As runChild, but program is started by a fresh copy of this program (self, run with
// kMeasureChild), whose own memory is small, and which reports the child's peak: the one
// figure a large benchmark process cannot take of its own children.
ChildRun measuredChild(const std::string& self, const std::string& program, const std::vector<std::string>& args);

// As runChild, with the peak of the resident memory of the child and all its descendants
// together, sampled every few milliseconds: the figure of a program that works in several
// processes (a spike shorter than a sample can be missed; the child's own peak is a floor).
ChildRun runChildTree(const std::string& program, const std::vector<std::string>& args);

// The first argument by which this program only runs the rest as a child and prints its
// peak resident bytes.
inline constexpr const char* kMeasureChild = "--measure-child";
int measureChildMain(int argc, char** argv);
#endif

}  // namespace norvel::bench
