// cross_bench FOLDER [THREADS]: the whole cross-check of a folder of Cabrillo logs (a
// contest-sim folder, say), read, matched and written to FOLDER/cross-check.txt, with the
// time of each step and the peak memory. A tool to run by hand, not a test.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/cross/CrossLogReader.h"
#include "host/cross/CrossText.h"
#include "host/cross/Parallel.h"
#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;
using namespace norvel::cross;

namespace {

// Times a whole cross-check in three steps: the .log files of a folder are read in parallel into
// one LogInput each, crossCheck matches them, and the result is written back to the folder as
// text. secondsSince returns a step's time and restarts the clock, so the steps follow each other
// without a gap. The totals, peak memory and verdict counts are printed last.
double secondsSince(std::chrono::steady_clock::time_point& start) {
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - start).count();
  start = now;
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: cross_bench FOLDER [THREADS]\n", stderr);
    return 2;
  }
  const fs::path folder = argv[1];
  CrossOptions options;
  // 0 stands for no thread count given; threadCount turns the option into the number printed
  // below.
  options.threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 0;
  auto clock = std::chrono::steady_clock::now();

  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".log") files.push_back(entry.path());
  // A directory is listed in no fixed order, and a file's index becomes its log's number, so
  // sorting keeps the numbers the same from run to run.
  std::sort(files.begin(), files.end());
  // Both vectors get their full size before the workers start: each item then writes only its own
  // element, and no lock is needed.
  std::vector<LogInput> logs(files.size());
  std::vector<std::size_t> unread(files.size());
  forEachItem(files.size(), options.threads, [&](unsigned, std::size_t i) {
    ReadLog read = readCabrilloLog(norvel::testing::fileBytes(files[i]), static_cast<std::uint32_t>(i));
    unread[i] = read.unread.size();
    logs[i] = std::move(read.log);
  }, 4);
  std::size_t qsos = 0, unreadLines = 0;
  for (std::size_t i = 0; i < logs.size(); ++i) qsos += logs[i].qsos.size(), unreadLines += unread[i];
  const double reading = secondsSince(clock);

  const CrossResult result = crossCheck(logs, options);
  const double matching = secondsSince(clock);
  if (!result.error.empty()) {
    std::fprintf(stderr, "cross_bench: %s\n", result.error.c_str());
    return 1;
  }
  const std::string text = crossResultText(logs, result, options.threads);
  // The unnamed stream is closed at the end of this statement, so the flush to the file counts in
  // the writing time.
  std::ofstream(folder / "cross-check.txt", std::ios::binary) << text;
  const double writing = secondsSince(clock);

  std::array<std::uint64_t, kVerdicts> counts{};
  for (const auto& log : result.logs)
    for (std::size_t v = 0; v < kVerdicts; ++v) counts[v] += log.counts[v];
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%zu logs, %zu QSOs (%zu lines unread), %u threads\n", logs.size(), qsos, unreadLines,
              threadCount(options.threads));
  std::printf("read %.2f s, match %.2f s, write %.2f s (%zu bytes)\n", reading, matching, writing, text.size());
  // Linux gives ru_maxrss in kilobytes, hence the division by 1024 for MB and the multiplication
  // for bytes. The max with 1 avoids dividing by zero when no QSO was read.
  std::printf("peak memory %.0f MB, %.0f bytes per QSO\n", static_cast<double>(usage.ru_maxrss) / 1024,
              static_cast<double>(usage.ru_maxrss) * 1024 / static_cast<double>(std::max<std::size_t>(qsos, 1)));
  for (std::size_t v = 0; v < kVerdicts; ++v)
    std::printf("  %-15s %llu\n", std::string(verdictName(static_cast<Verdict>(v))).c_str(),
                static_cast<unsigned long long>(counts[v]));
  return 0;
}
