// The plug-in's store at the wall of the address space: a log too long for the room left
// is played through the real plug-in, and the run must say how many QSOs were lost while
// every QSO stored before the wall stays stored; AddData0 answers 0 for exactly the QSOs
// that the summary does not count. Natively the room is cut with an
// address-space limit in a child process; on Windows (a 32-bit process under Wine) the
// address space is reserved up to what is left.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/log/adif/AdifReader.h"
#include "host/log/QsoList.h"
#include "host/log/adif/QsoMapping.h"
#include "host/play/ScoringRun.h"
#include "host/os/StateFolder.h"
#include "loader/HostCalls.h"
#include "loader/PluginLibrary.h"
#include "tests/support/CaseName.h"
#include "tests/support/PluginPath.h"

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
  AdifReader reader(text, {});
  while (const AdifRecordView* r = reader.next()) qsos.add(mapQso(*r, nullptr, {}, buffers));
  return qsos;
}

struct WallRun {
  std::string summaryAtTheWall;  // as the run got it, with the room still short
  std::string summaryAfter;      // asked again with the room given back
  // The QSOs the plug-in still knows after the wall: the summary must count each. Not always
  // the log's first ones: past a refusal a later QSO may still find room.
  std::size_t storedKept = 0;
  std::size_t refused = 0;       // QSOs AddData0 answered 0 for
  std::size_t answersAmiss = 0;  // QSOs answered 1 and not stored, or 0 and stored
  int pluginCrash = 0;  // natively: the signal that ended the run inside the plug-in
};

// AddData0's answers, in the order of the adds, taken on their way back to the run. The
// room for them is made before the wall.
struct AddAnswers {
  stats_api::QsoDataFn real = nullptr;
  std::vector<char> answers;
};
AddAnswers gAdds;

template <class Fn>
struct Answered;
template <class... Args>
struct Answered<int(STATS_CALL*)(Args...)> {
  static int STATS_CALL add(Args... args) {
    const int answer = gAdds.real(args...);
    gAdds.answers.push_back(static_cast<char>(answer));
    return answer;
  }
};

// The plug-in's entry points with AddData0's answers kept in gAdds.
StatsEntryPoints answersKept(const StatsEntryPoints& api, std::size_t adds) {
  gAdds.real = api.AddData0;
  gAdds.answers.clear();
  gAdds.answers.reserve(adds);
  StatsEntryPoints kept = api;
  kept.AddData0 = &Answered<stats_api::QsoDataFn>::add;
  return kept;
}

// With the room given back: what the plug-in now says of the QSOs of the wall run.
void judgeAfterTheWall(const StatsEntryPoints& api, const QsoList& qsos, const std::vector<std::uint32_t>& order,
                       WallRun& run) {
  run.summaryAfter = getResult(api);
  COleDateTime time;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const QsoCall q = qsos.call(order[i], time);
    const bool stored = checkCall(api, {q.call, q.country, q.band, q.band}) == kDuplicate;
    if (stored) ++run.storedKept;
    const int answer = i < gAdds.answers.size() ? gAdds.answers[i] : -1;
    if (answer == 0) ++run.refused;
    if (answer != (stored ? 1 : 0)) ++run.answersAmiss;
  }
}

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
  const StatsEntryPoints api = answersKept(plugin.api(), order.size());
  WallRun run;
  {
    AddressSpaceReservation reserved(room);
    run.summaryAtTheWall = playList(api, own, qsos, order, {}).summary;
  }
  judgeAfterTheWall(api, qsos, order, run);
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
    const StatsEntryPoints api = answersKept(plugin.api(), order.size());
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    const rlim_t unlimited = limit.rlim_cur;
    limit.rlim_cur = addressSpaceInUse() + room;
    setrlimit(RLIMIT_AS, &limit);
    WallRun run;
    run.summaryAtTheWall = playList(api, own, qsos, order, {}).summary;
    limit.rlim_cur = unlimited;
    setrlimit(RLIMIT_AS, &limit);

    judgeAfterTheWall(api, qsos, order, run);
    const std::string answer = std::to_string(run.storedKept) + " " + std::to_string(run.refused) + " " +
                               std::to_string(run.answersAmiss) + " " + std::to_string(run.summaryAtTheWall.size()) +
                               "\n" + run.summaryAtTheWall + run.summaryAfter;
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
  const std::size_t countsEnd = answer.find('\n');
  if (countsEnd == std::string::npos) return run;
  std::size_t atTheWallSize = 0;
  if (std::sscanf(answer.c_str(), "%zu %zu %zu %zu", &run.storedKept, &run.refused, &run.answersAmiss,
                  &atTheWallSize) != 4) {
    return run;
  }
  run.summaryAtTheWall = answer.substr(countsEnd + 1, atTheWallSize);
  run.summaryAfter = answer.substr(countsEnd + 1 + atTheWallSize);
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
  EXPECT_EQ(run.storedKept, static_cast<std::size_t>(*total));
  // The host is told of each loss as it happens, and of nothing else.
  EXPECT_EQ(run.refused, kQsos - static_cast<std::size_t>(*total));
  EXPECT_EQ(run.answersAmiss, 0u);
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
