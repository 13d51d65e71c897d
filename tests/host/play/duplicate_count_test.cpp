// A QSO logged twice counts once in every mode, a call without a country among them: the
// plug-in answers such a call before any duplicate test, so the host tells the duplicate
// from what it played, and the count held against the summary from what the plug-in kept.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/log/LogRead.h"
#include "host/play/ScoringRun.h"
#include "loader/PluginLibrary.h"
#include "tests/host/support/RunFixture.h"
#include "tests/support/CaseName.h"

namespace norvel::host {
namespace {

using namespace run_fixture;

// At home on 80 m (1 point) and a maritime mobile without a country (4 points), each twice:
// 2 QSOs, 5 points, the two multipliers of 80 m (Germany, and the calls without a country).
const std::vector<LogQso> kTwice = {{"DL1ABC", "1200", "80m"}, {"OH2KW/MM", "1210", "80m"},
                                    {"OH2KW/MM", "1220", "80m"}, {"DL1ABC", "1230", "80m"}};

struct ModeCase {
  const char* what;
  std::vector<std::string> args;
  std::vector<std::string> shown;  // parts of standard output
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.what; }

class TwiceLogged : public RunTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TwiceLogged, CountsOnceAndLosesNothing) {
  writeFile(path("twice.adi"), adifLog(kTwice));
  std::vector<std::string> args = GetParam().args;
  for (std::string& a : args) {
    if (a == "CHART") a = path("chart.svg").string();
  }
  args.push_back(path("twice.adi").string());
  const HostOutput result = run(args);
  EXPECT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_FALSE(contains(result.err, "lost")) << result.err;
  for (const std::string& part : GetParam().shown) EXPECT_TRUE(contains(result.out, part)) << part << "\n" << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TwiceLogged,
    ::testing::Values(
        ModeCase{"plain", {}, {"Total\t 2\t 5\t 2\n"}},
        ModeCase{"check",
                 {"--check"},
                 {"Total\t 2\t 5\t 2\n", "2 duplicates (problem):\n", "OH2KW/MM on 80: duplicate of record 2",
                  "DL1ABC on 80: duplicate of record 1", "1 QSO without a country (problem):\n"}},
        ModeCase{"json", {"--json"}, {"\"qsos\": 2,", "\"duplicates\": 2,", "\"withoutCountry\": 1,"}},
        // The rates count what the summary counts: 80 m holds two QSOs in both.
        ModeCase{"rates", {"--rates"}, {"Total\t 2\t 5\t 2\n", "Total               .    2    .    .    .    .     2"}},
        ModeCase{"mults", {"--mults"}, {"Total\t 2\t 5\t 2\n"}},
        ModeCase{"chart", {"--chart", "CHART"}, {"Total\t 2\t 5\t 2\n"}}),
    testing::ByWhat());

// The sample log joined to itself: every QSO of the second half a duplicate.
TEST_F(RunTest, ALogJoinedToItselfScoresAsItself) {
  const std::string sample = readFile(testing::besideExecutable("host-cabrillo-sample-log.adi"));
  ASSERT_FALSE(sample.empty());
  writeFile(path("joined.adi"), sample + sample);
  writeFile(path("sample.adi"), sample);
  const std::vector<std::string> own = {"--country", "UA", "--continent", "EU"};
  std::vector<std::string> args = own;
  args.push_back(path("sample.adi").string());
  const HostOutput once = run(args);
  ASSERT_EQ(once.exitCode, kExitOk) << once.err;
  for (const char* mode : {"--check", "--rates", "--json", "--mults"}) {
    args = own;
    args.insert(args.end(), {mode, path("joined.adi").string()});
    const HostOutput joined = run(args);
    EXPECT_EQ(joined.exitCode, kExitOk) << mode << ": " << joined.err;
    const std::string total = once.out.substr(once.out.find("Total\t"), once.out.find("Score") - once.out.find("Total\t"));
    if (std::string(mode) == "--json") continue;
    EXPECT_TRUE(contains(joined.out, total)) << mode << ": " << joined.out;
  }
}

// The follower calls the second QSO of a call without a country a duplicate, and its rates
// count it once.
TEST_F(RunTest, TheFollowerCallsItADuplicate) {
  writeFile(path("log.adi"), adifLog({kTwice[0], kTwice[1]}));
  Follower follower;
  follower.start(followOptions("log.adi", {"--rates"}));
  ASSERT_TRUE(contains(follower.outWith("Projected score"), "Projected score")) << follower.err();
  appendFile(path("log.adi"), adif(kTwice[2]));
  const std::string lines = follower.outWith("12:20 OH2KW/MM");
  EXPECT_TRUE(contains(lines, "12:20 OH2KW/MM 80: duplicate, score 7 (+0)\n")) << lines;
  EXPECT_TRUE(contains(lines, ", 2 QSOs in 0:10")) << lines;
  EXPECT_EQ(follower.finish(), kExitOk) << follower.err();
  EXPECT_TRUE(contains(follower.out(), "Total\t 2\t 5\t 2\n")) << follower.out();
}

// AddData0 refusing the adds whose numbers are listed, as a plug-in out of memory does: a
// refused QSO never reaches the plug-in.
std::vector<int> gRefused;
int gAdds = 0;
stats_api::QsoDataFn gRealAdd = nullptr;
template <class Fn>
struct Refusing;
template <class... Args>
struct Refusing<int(STATS_CALL*)(Args...)> {
  static int STATS_CALL add(Args... args) {
    const bool refused = std::find(gRefused.begin(), gRefused.end(), gAdds++) != gRefused.end();
    return refused ? 0 : gRealAdd(args...);
  }
};

struct RefusalCase {
  const char* what;
  std::vector<std::string> calls;  // on 40 m, a minute apart
  std::vector<int> refused;        // the adds answered 0, from 0
  std::size_t lost;
  std::optional<std::string> note;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.what; }

class Refused : public ::testing::TestWithParam<RefusalCase> {};

// What was lost is what AddData0 answered 0 for and the plug-in kept no other QSO of, asked
// or not.
TEST_P(Refused, IsWhatThePluginKeptNoneOf) {
  std::vector<LogQso> log;
  for (const std::string& call : GetParam().calls) log.push_back({call, "12" + std::to_string(10 + log.size())});
  QsoList qsos;
  readLog(adifLog(log), {}, qsos);
  const std::vector<std::uint32_t> order = qsos.timeOrder();
  PluginLibrary plugin(testing::pluginPath());
  StatsEntryPoints api = plugin.api();
  gRealAdd = api.AddData0;
  api.AddData0 = &Refusing<stats_api::QsoDataFn>::add;
  gRefused = GetParam().refused;
  const OwnStation own{"DL7NRV", "DL", "EU", qsos.time(order.front()), qsos.time(order.back())};
  for (const bool ask : {true, false}) {
    gAdds = 0;
    const RunResult run = describe(qsos, order, playList(api, own, qsos, order, {.ask = ask}), false);
    EXPECT_EQ(run.lost, GetParam().lost) << "asked: " << ask;
    EXPECT_EQ(lossNote(run), GetParam().note) << "asked: " << ask;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Adds, Refused,
    ::testing::Values(RefusalCase{"none", {"DL1ABC", "EA3XY", "DL1ABC"}, {}, 0, std::nullopt},
                      RefusalCase{"a new one", {"DL1ABC", "EA3XY", "K1AB"}, {1}, 1,
                                  "1 QSO lost: the plug-in could not store them (its summary counts 2 of 3)"},
                      RefusalCase{"two", {"DL1ABC", "EA3XY", "K1AB"}, {0, 2}, 2,
                                  "2 QSOs lost: the plug-in could not store them (its summary counts 1 of 3)"},
                      RefusalCase{"one kept by its duplicate after", {"DL1ABC", "EA3XY", "DL1ABC"}, {0}, 0,
                                  std::nullopt}),
    testing::ByWhat());

}  // namespace
}  // namespace norvel::host
