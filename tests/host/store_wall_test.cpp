// The plug-in's store at the wall of the address space: a log too long for the room left
// is played through the real plug-in, and the run must say how many QSOs were lost while
// every QSO stored before the wall stays stored. Natively the room is cut with an
// address-space limit in a child process; on Windows (a 32-bit process under Wine) the
// address space is reserved up to what is left.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/adif/AdifReader.h"
#include "host/adif/QsoList.h"
#include "host/adif/QsoMapping.h"
#include "host/run/ScoringRun.h"
#include "host/run/StateFolder.h"
#include "loader/HostCalls.h"
#include "loader/PluginLibrary.h"
#include "support/CaseName.h"
#include "support/PluginPath.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define NORVEL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NORVEL_TEST_ASAN 1
#endif
#endif

namespace norvel::host {
namespace {

// More QSOs than the room left holds on either build, all of them distinct stations.
constexpr std::size_t kQsos = 1'000'000;
constexpr std::size_t kRoomLeft = 32u << 20;

std::string stationCall(std::size_t i) {
  std::string call = "K" + std::to_string(i % 10);
  for (std::size_t n = i / 10, letters = 0; letters < 4; ++letters, n /= 26) call += static_cast<char>('A' + n % 26);
  return call;
}

std::string field(const char* name, const std::string& value) {
  return std::string("<") + name + ":" + std::to_string(value.size()) + ">" + value;
}

// One record a QSO, a minute apart, on the six bands in turn.
QsoList generatedLog(std::size_t count) {
  static const char* const kBands[] = {"160m", "80m", "40m", "20m", "15m", "10m"};
  std::string text = "generated<EOH>\n";
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t minute = i % (24 * 60);
    char time[8];
    std::snprintf(time, sizeof time, "%02zu%02zu", minute / 60, minute % 60);
    text += field("CALL", stationCall(i)) + field("QSO_DATE", "2024021" + std::to_string(7 + i / (24 * 60) % 2)) +
            field("TIME_ON", time) + field("BAND", kBands[i % 6]) + field("MODE", "BPSK125") +
            field("SRX_STRING", std::to_string(i % 1000)) + field("DXCC", "291") + field("CONT", "NA") + "<EOR>\n";
  }
  QsoList qsos;
  QsoMappingBuffers buffers;
  readAdif(text, {}, [&](const AdifRecordView& r) { qsos.add(mapQso(r, nullptr, {}, buffers)); });
  return qsos;
}

struct WallRun {
  std::string summaryAtTheWall;  // as the run got it, with the room still short
  std::string summaryAfter;      // asked again with the room given back
  std::size_t storedBeforeTheWallKept = 0;  // of the first QSOs the summary counts, those the plug-in still knows
  int pluginCrash = 0;  // natively: the signal that ended the run inside the plug-in
};

// Plays the log with only `room` bytes of address space left for the plug-in, then, with the
// room given back, asks the plug-in for its summary and for each QSO that it counts.
WallRun playAtTheWall(const QsoList& qsos, const std::vector<std::uint32_t>& order, std::size_t room);

#if defined(_WIN32)

// Every free region reserved but `room` bytes: what a long-running 32-bit host leaves.
class AddressSpaceReservation {
 public:
  explicit AddressSpaceReservation(std::size_t room) {
    for (std::size_t size = std::size_t{1} << 30; size >= (64u << 10); size /= 2) {
      while (void* at = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) blocks_.push_back({at, size});
    }
    // Give back the largest blocks that fit the room, so that it comes in a few pieces.
    std::size_t given = 0;
    for (Block& b : blocks_) {
      if (b.at && given + b.size <= room) {
        VirtualFree(b.at, 0, MEM_RELEASE);
        b.at = nullptr;
        given += b.size;
      }
    }
  }
  ~AddressSpaceReservation() {
    for (const Block& b : blocks_) {
      if (b.at) VirtualFree(b.at, 0, MEM_RELEASE);
    }
  }
  AddressSpaceReservation(const AddressSpaceReservation&) = delete;
  AddressSpaceReservation& operator=(const AddressSpaceReservation&) = delete;

 private:
  struct Block {
    void* at;
    std::size_t size;
  };
  std::vector<Block> blocks_;
};

WallRun playAtTheWall(const QsoList& qsos, const std::vector<std::uint32_t>& order, std::size_t room) {
  PluginLibrary plugin(testing::pluginPath());
  const OwnStation own{"UA3XYZ", "UA", "EU", qsos.time(order.front()), qsos.time(order.back())};
  WallRun run;
  {
    AddressSpaceReservation reserved(room);
    run.summaryAtTheWall = playList(plugin.api(), own, qsos, order, {}).summary;
  }
  run.summaryAfter = getResult(plugin.api());
  const auto total = summaryTotal(run.summaryAfter);
  COleDateTime time;
  for (std::size_t i = 0; total && i < static_cast<std::size_t>(*total); ++i) {
    const QsoCall q = qsos.call(order[i], time);
    if (checkCall(plugin.api(), {q.call, q.country, q.band, q.band}) == kDuplicate) ++run.storedBeforeTheWallKept;
  }
  return run;
}

#else

std::size_t addressSpaceInUse() {
  unsigned long pages = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// In a child, so that the limit ends with it; the results come back through a pipe.
WallRun playAtTheWall(const QsoList& qsos, const std::vector<std::uint32_t>& order, std::size_t room) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    PluginLibrary plugin(testing::pluginPath());
    const OwnStation own{"UA3XYZ", "UA", "EU", qsos.time(order.front()), qsos.time(order.back())};
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    const rlim_t unlimited = limit.rlim_cur;
    limit.rlim_cur = addressSpaceInUse() + room;
    setrlimit(RLIMIT_AS, &limit);
    const std::string atTheWall = playList(plugin.api(), own, qsos, order, {}).summary;
    limit.rlim_cur = unlimited;
    setrlimit(RLIMIT_AS, &limit);

    const std::string after = getResult(plugin.api());
    const auto total = summaryTotal(after);
    std::size_t kept = 0;
    COleDateTime time;
    for (std::size_t i = 0; total && i < static_cast<std::size_t>(*total); ++i) {
      const QsoCall q = qsos.call(order[i], time);
      if (checkCall(plugin.api(), {q.call, q.country, q.band, q.band}) == kDuplicate) ++kept;
    }
    const std::string answer = std::to_string(kept) + "\n" + std::to_string(atTheWall.size()) + "\n" + atTheWall + after;
    const bool sent = write(pipeEnds[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
    _exit(sent ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(got));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  WallRun run;
  if (WIFSIGNALED(status)) {
    run.pluginCrash = WTERMSIG(status);
    return run;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run at the wall did not end cleanly: status " << status;
  const std::size_t keptEnd = answer.find('\n');
  const std::size_t sizeEnd = answer.find('\n', keptEnd + 1);
  if (sizeEnd == std::string::npos) return run;
  run.storedBeforeTheWallKept = std::stoul(answer.substr(0, keptEnd));
  const std::size_t atTheWallSize = std::stoul(answer.substr(keptEnd + 1, sizeEnd - keptEnd - 1));
  run.summaryAtTheWall = answer.substr(sizeEnd + 1, atTheWallSize);
  run.summaryAfter = answer.substr(sizeEnd + 1 + atTheWallSize);
  return run;
}

#endif

TEST(StoreAtTheWall, TheLossIsReportedAndWhatWasStoredStays) {
#if defined(NORVEL_TEST_ASAN)
  GTEST_SKIP() << "the sanitizers' shadow memory does not leave room for an address-space limit";
#endif
  // The plug-in keeps its settings where it is first called: not where the other tests look.
  const WorkingFolder inItsOwnFolder("store-wall");
  const QsoList qsos = generatedLog(kQsos);
  const std::vector<std::uint32_t> order = qsos.timeOrder();
  RunResult result;
  result.mustCount = qsos.distinctCallBands(order);
  ASSERT_EQ(result.mustCount, kQsos);

  const WallRun run = playAtTheWall(qsos, order, kRoomLeft);
  ASSERT_EQ(run.pluginCrash, 0) << "the plug-in crashed at the wall (signal " << run.pluginCrash << ")";
  // What the run got at the wall, whether a summary with a short total or none at all, is
  // reported as a loss.
  result.summary = run.summaryAtTheWall;
  EXPECT_TRUE(lossNote(result)) << run.summaryAtTheWall;

  result.summary = run.summaryAfter;
  const auto total = summaryTotal(run.summaryAfter);
  ASSERT_TRUE(total) << "the summary has no total:\n" << run.summaryAfter;
  ASSERT_GT(*total, 0) << "nothing was stored";
  ASSERT_LT(*total, static_cast<long long>(kQsos)) << "the store held the whole log: the wall was not reached";
  const std::string lost = std::to_string(kQsos - static_cast<std::size_t>(*total));
  EXPECT_EQ(lossNote(result), lost + " QSOs lost: the plug-in could not store them (its summary counts " +
                                  std::to_string(*total) + " of " + std::to_string(kQsos) + ")");
  EXPECT_EQ(run.storedBeforeTheWallKept, static_cast<std::size_t>(*total));
}

// What the summary's total says against what the run must count.
struct LossCase {
  const char* what;
  const char* summary;
  std::size_t mustCount;
  std::optional<std::string> note;
};

class LossNote : public ::testing::TestWithParam<LossCase> {};

TEST_P(LossNote, SaysWhatTheSummaryMissed) {
  RunResult run;
  run.summary = GetParam().summary;
  run.mustCount = GetParam().mustCount;
  EXPECT_EQ(lossNote(run), GetParam().note);
}

constexpr const char* kSummary = "Band\tQSOs\tPoints\tDXCC\r\n20\t 3\t 6\t 2\r\nTotal\t 3\t 6\t 2\r\nScore = 6 + 2 = 8 \r\n";

INSTANTIATE_TEST_SUITE_P(
    Totals, LossNote,
    ::testing::Values(LossCase{"all counted", kSummary, 3, std::nullopt},
                      LossCase{"some lost", kSummary, 5,
                               "2 QSOs lost: the plug-in could not store them (its summary counts 3 of 5)"},
                      LossCase{"no summary", "", 5, "the plug-in's summary has no total: all 5 QSOs lost, the plug-in could not store them"},
                      LossCase{"no summary for no QSOs", "", 0, std::nullopt},
                      LossCase{"more than played", kSummary, 2, "the plug-in's summary counts 3 QSOs where the log has 2"}),
    testing::ByWhat());

}  // namespace
}  // namespace norvel::host
