// The built plug-in filled until memory runs out, through its exported names: no crash,
// AddData0 answers 0 exactly for the QSOs it could not store (and 1 for a duplicate of a
// stored one, wall or not), every QSO stored before the wall is still stored and counted,
// and the summary comes back.
// Natively the fill runs in a child process under an address-space limit; on Windows (the
// 32-bit DLL, under Wine) most of the address space is first reserved in pieces of falling
// size, so that what is left is small and fragmented, as in a long-running 32-bit host.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loader/HostCalls.h"
#include "tests/support/PluginPath.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NORVEL_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define NORVEL_UNDER_ASAN 1
#endif

namespace norvel::testing {
namespace {

// More than either build can hold under its limit; the host's own bookkeeping is made
// before the limit, so that only the plug-in meets it.
constexpr std::size_t kMostQsos = 6'000'000;
// Adds go on past the first refusal, as a host replaying a log would: a store that counted
// a place it never got would write through it within a few hundred more.
constexpr std::size_t kAddsAfterTheWall = 5000;
// QSOs taken away after the wall, from before it, and then looked for again.
constexpr std::size_t kRemovedAfterTheWall = 1000;

const char* const kBands[] = {"160", "80", "40", "20", "15", "10"};

void callOf(std::size_t i, char (&call)[64]) {
  // One call in seven is longer than a text kept inline, so that it needs memory of its own.
  std::snprintf(call, sizeof call, i % 7 == 0 ? "K%zu/A-CALL-LONGER-THAN-INLINE" : "K%zu", i);
}

class Fill {
 public:
  explicit Fill(const StatsEntryPoints& api) : api_(api), stored_(kMostQsos, 0) {}

  // Adds distinct QSOs until the plug-in has refused kAddsAfterTheWall of them (it learns
  // which through CheckCall0: a stored call is a duplicate), adds again QSOs it stored, then
  // removes some stored early. The empty text when all went as it should.
  std::string toTheWall() {
    if (host::resetStats(api_, {0, "UA3XYZ", &time_, &time_, "UA", "EU"}) != 1) return "ResetStats0 did not answer 1";
    std::size_t refused = 0;
    for (added_ = 0; added_ < kMostQsos && refused < kAddsAfterTheWall; ++added_) {
      const int answer = add(added_);
      stored_[added_] = isStored(added_);
      if (answer != (stored_[added_] ? 1 : 0)) {
        return "AddData0 answered " + std::to_string(answer) + " for QSO " + std::to_string(added_) + ", which is " +
               (stored_[added_] ? "stored" : "not stored");
      }
      if (!stored_[added_]) {
        if (refused++ == 0) firstRefused_ = added_;
      }
    }
    if (refused == 0) return "the plug-in stored all " + std::to_string(added_) + " QSOs: no wall was met";
    if (firstRefused_ < 2 * kRemovedAfterTheWall) return "the wall came after only " + std::to_string(firstRefused_) + " QSOs";
    // At the wall, a duplicate is still no refusal: the first record stays, and counts.
    for (std::size_t i = 1; i < 2 * kRemovedAfterTheWall; i += 2) {
      if (add(i) != 1) return "AddData0 did not answer 1 for QSO " + std::to_string(i) + " added again at the wall";
    }
    for (std::size_t i = 0; i < 2 * kRemovedAfterTheWall; i += 2) {
      char call[64];
      callOf(i, call);
      host::QsoCall q;
      q.call = call;
      q.band = kBands[i % 6];
      if (host::removeData(api_, q) != 1) return "RemoveData0 did not answer 1";
      stored_[i] = 0;
    }
    return {};
  }

  // Every QSO is stored now exactly when it was stored at its add (less the removed ones),
  // and the summary counts them all.
  std::string check() {
    std::size_t count = 0;
    for (std::size_t i = 0; i < added_; ++i) {
      if (isStored(i) != static_cast<bool>(stored_[i])) {
        return "QSO " + std::to_string(i) + (stored_[i] ? " was lost" : " turned up") + " (the wall came at " +
               std::to_string(firstRefused_) + ")";
      }
      if (stored_[i]) ++count;
    }
    const std::string summary = host::getResult(api_);
    const std::string total = "\r\nTotal\t " + std::to_string(count) + "\t ";
    if (summary.find(total) == std::string::npos || summary.find("\r\nScore = ") == std::string::npos) {
      return "the summary does not count the " + std::to_string(count) + " stored QSOs: \"" + summary + "\"";
    }
    return {};
  }

  std::size_t firstRefused() const { return firstRefused_; }

 private:
  int add(std::size_t i) {
    char call[64];
    callOf(i, call);
    host::QsoCall q;
    q.call = call;
    q.time = &time_;
    q.frequencyHz = 14070000;
    q.mode = "BPSK31";
    q.sentReport = q.rcvdReport = "599";
    q.sentExchange = "1234";
    q.rcvdExchange = "0042";
    q.country = countries_[i % 97];
    q.continent = i % 3 ? "EU" : "AS";
    q.band = kBands[i % 6];
    return host::addData(api_, q);
  }

  bool isStored(std::size_t i) const {
    char call[64];
    callOf(i, call);
    const char* band = kBands[i % 6];
    return host::checkCall(api_, {call, countries_[i % 97], band, band}) == 0;
  }

  static std::vector<std::string> countryTexts() {
    std::vector<std::string> out;
    for (int i = 0; i < 97; ++i) out.push_back("C" + std::to_string(i));
    return out;
  }
  struct Countries {
    std::vector<std::string> texts = countryTexts();
    const char* operator[](std::size_t i) const { return texts[i].c_str(); }
  };

  const StatsEntryPoints& api_;
  COleDateTime time_{45343.6146, kOleDateValid};
  Countries countries_;
  std::vector<char> stored_;
  std::size_t added_ = 0;
  std::size_t firstRefused_ = 0;
};

#if defined(_WIN32)

TEST(MemoryLimit, AFillToTheWallKeepsAndCountsWhatWasStored) {
  PluginLibrary plugin(pluginPath());
  Fill fill(plugin.api());
  struct Reservation {
    void* at;
    std::size_t size;
  };
  std::vector<Reservation> reserved;
  reserved.reserve(100000);
  for (std::size_t size = std::size_t{256} << 20; size >= (std::size_t{64} << 10); size /= 2) {
    while (void* at = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) reserved.push_back({at, size});
  }
  ASSERT_FALSE(reserved.empty());
  // Room for the fill: the smallest pieces first, so that no block of it is large.
  std::size_t room = 0;
  while (room < (std::size_t{96} << 20) && reserved.size() > 1) {
    room += reserved.back().size;
    VirtualFree(reserved.back().at, 0, MEM_RELEASE);
    reserved.pop_back();
  }
  const std::string filled = fill.toTheWall();
  // Room for the summary, as a host that has run out gives memory back before it asks.
  VirtualFree(reserved.front().at, 0, MEM_RELEASE);
  const std::string checked = filled.empty() ? fill.check() : std::string();
  for (std::size_t i = 1; i < reserved.size(); ++i) VirtualFree(reserved[i].at, 0, MEM_RELEASE);
  EXPECT_EQ(filled, "");
  EXPECT_EQ(checked, "");
  std::printf("the wall came at QSO %zu\n", fill.firstRefused());
}

#else

#if !defined(NORVEL_UNDER_ASAN)

std::size_t addressSpaceInUse() {
  unsigned long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Runs in the child: the limit, the fill, the checks. What went wrong goes to the pipe.
int fillUnderALimit(const StatsEntryPoints& api, int report) {
  Fill fill(api);
  // Room for the summary, as a host that has run out gives memory back before it asks.
  void* summaryRoom = std::malloc(std::size_t{32} << 20);
  const rlimit limit{addressSpaceInUse() + (std::size_t{160} << 20), RLIM_INFINITY};
  std::string failure = setrlimit(RLIMIT_AS, &limit) == 0 ? fill.toTheWall() : "setrlimit failed";
  std::free(summaryRoom);
  if (failure.empty()) failure = fill.check();
  if (failure.empty()) failure = "ok: the wall came at QSO " + std::to_string(fill.firstRefused());
  const ssize_t written = write(report, failure.data(), failure.size());
  return written == static_cast<ssize_t>(failure.size()) ? 0 : 1;
}

#endif

TEST(MemoryLimit, AFillToTheWallKeepsAndCountsWhatWasStored) {
#if defined(NORVEL_UNDER_ASAN)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space limit";
#else
  PluginLibrary plugin(pluginPath());
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    _exit(fillUnderALimit(plugin.api(), pipeEnds[1]));
  }
  close(pipeEnds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "the fill died of signal " << WTERMSIG(status) << "; it said: " << report;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(report.rfind("ok: ", 0), 0u) << report;
  std::printf("%s\n", report.c_str());
#endif
}

#endif

}  // namespace
}  // namespace norvel::testing
