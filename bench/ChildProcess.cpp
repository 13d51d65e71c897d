#include "bench/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <cstring>
#include <fstream>

#include "bench/Harness.h"

extern char** environ;

namespace norvel::bench {
namespace {

// What the child says on its standard error, kept for when it fails.
constexpr const char* kErrorFile = "child-stderr.txt";
// Where the measuring copy leaves the child's peak.
constexpr const char* kPeakFile = "child-peak.txt";

}  // namespace

namespace {

// Starts program with standard input and output on /dev/null, its standard error kept in
// kErrorFile; why not, or empty.
std::string startQuiet(const std::string& program, const std::vector<std::string>& args, pid_t& pid) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, kErrorFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? std::string() : program + ": " + std::strerror(error);
}

// Whether it exited with 0, and else the first line it said.
void takeStatus(ChildRun& run, const std::string& program, int status) {
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (run.ok) return;
  std::ifstream errors(kErrorFile);
  std::string first;
  std::getline(errors, first);
  run.failure = program + " exited with status " + std::to_string(WEXITSTATUS(status)) + ": " + first;
}

// The resident bytes of pid and every process below it, from /proc: the children of each of
// its threads, since a thread that starts a process is its parent.
long long treeResidentBytes(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream statm(proc + "/statm");
  long long size = 0, resident = 0;
  long long bytes = statm >> size >> resident ? resident * sysconf(_SC_PAGESIZE) : 0;
  std::error_code gone;
  for (std::filesystem::directory_iterator task(proc + "/task", gone), end; !gone && task != end; task.increment(gone)) {
    std::ifstream children(task->path() / "children");
    for (pid_t child = 0; children >> child;) bytes += treeResidentBytes(child);
  }
  return bytes;
}

// Run to its end; with tree, the memory of its processes together sampled meanwhile.
ChildRun runQuiet(const std::string& program, const std::vector<std::string>& args, bool tree) {
  ChildRun run;
  const auto start = Clock::now();
  pid_t pid = 0;
  if (run.failure = startQuiet(program, args, pid); !run.failure.empty()) return run;
  int status = 0;
  rusage usage{};
  long long peak = 0;
  for (;;) {
    const pid_t done = wait4(pid, &status, tree ? WNOHANG : 0, &usage);
    if (done == pid) break;
    if (done < 0) {
      run.failure = program + ": lost track of the child";
      return run;
    }
    peak = std::max(peak, treeResidentBytes(pid));
    const timespec pause{0, 5 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  run.seconds = secondsSince(start);
  run.peakResidentBytes = std::max(peak, static_cast<long long>(usage.ru_maxrss) * 1024);  // kilobytes on Linux
  takeStatus(run, program, status);
  return run;
}

}  // namespace

ChildRun runChild(const std::string& program, const std::vector<std::string>& args) {
  return runQuiet(program, args, false);
}

ChildRun runChildTree(const std::string& program, const std::vector<std::string>& args) {
  return runQuiet(program, args, true);
}

ChildRun runUntilOutput(const std::string& program, const std::vector<std::string>& args, const std::string& marker) {
  ChildRun run;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) {
    run.failure = "no pipe";
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, kErrorFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (error != 0) {
    close(in[1]);
    close(out[0]);
    run.failure = program + ": " + std::strerror(error);
    return run;
  }
  std::string seen;
  char buffer[65536];
  bool found = false;
  for (ssize_t got; !found && (got = read(out[0], buffer, sizeof buffer)) > 0;) {
    seen.append(buffer, static_cast<std::size_t>(got));
    found = seen.find(marker) != std::string::npos;
  }
  run.seconds = secondsSince(start);
  close(in[1]);
  while (read(out[0], buffer, sizeof buffer) > 0) {
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.ok = found && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!run.ok) run.failure = program + (found ? " did not exit cleanly" : " never printed " + marker);
  return run;
}

ChildRun measuredChild(const std::string& self, const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> all{kMeasureChild, program};
  all.insert(all.end(), args.begin(), args.end());
  std::remove(kPeakFile);
  ChildRun run = runChild(self, all);
  std::ifstream peak(kPeakFile);
  if (run.ok && !(peak >> run.peakResidentBytes)) {
    run.ok = false;
    run.failure = program + ": its peak memory was not reported";
  }
  return run;
}

int measureChildMain(int argc, char** argv) {
  if (argc < 3) return 2;
  const ChildRun run = runChild(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  if (!run.ok) return 1;
  std::ofstream(kPeakFile) << run.peakResidentBytes << "\n";
  return 0;
}

}  // namespace norvel::bench
