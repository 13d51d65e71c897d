// The score summary, byte for byte against golden files, with the claimed score it leaves
// in the settings; and what GetResult0 promises the host about its text and status.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/GoldenFile.h"
#include "tests/rules/CoreAndPluginRuns.h"
#include "tests/support/CaseName.h"
#include "tests/support/PluginPath.h"

namespace norvel {
namespace {

using testing::ScoringRun;

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '|');) out.push_back(field);
  if (!line.empty() && line.back() == '|') out.emplace_back();
  return out;
}

// Plays a fixture: "own|call|country|continent|reportMode", "add|call|band|country|continent",
// "remove|call|band"; '#' opens a comment line.
void play(const std::string& fixture, ScoringRun& run) {
  std::stringstream lines(fixture);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto f = fields(line);
    if (f[0] == "own" && f.size() == 5) {
      run.reset({f[1], f[2], f[3], std::stoi(f[4])});
    } else if (f[0] == "add" && f.size() == 5) {
      run.add({f[1], f[2], f[3], f[4]});
    } else if (f[0] == "remove" && f.size() == 3) {
      run.remove(f[1], f[2]);
    } else {
      ADD_FAILURE() << "fixture line not understood: " << line;
    }
  }
}

struct GoldenCase {
  const char* what;
  const char* name;  // NAME.qsos is played, NAME.summary expected
  const char* claimed;
  testing::Through through = testing::Through::CoreAndPlugin;
};

const GoldenCase kGoldenCases[] = {
    {"worked example", "worked-example", "12"},
    {"no bands", "no-bands", "0"},
    {"HF bands from 160 down", "hf-bands", "20"},
    {"bands with fewer digits or a decimal point", "decimal-bands", "12"},
    {"bands with equal keys", "equal-band-keys", "9"},
    {"a band emptied by removal", "band-emptied", "3"},
    {"every QSO removed", "every-qso-removed", "0"},
    {"only a QSO without a call", "only-an-empty-call", "0"},
    {"empty countries", "empty-countries", "3"},
    {"a second run forgets the first", "second-run", "3"},
    // Report runs open the header dialog and write a report: only with scripted services.
    {"report mode", "report-mode", "8", testing::Through::CoreOnly},
};

class GoldenSummary : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenSummary, MatchesByteForByteAndIsClaimed) {
  const GoldenCase& c = GetParam();
  const std::string fixture = testing::goldenFile(std::string(c.name) + ".qsos");
  const std::string expected = std::string(c.name) + ".summary";
  for (const auto& run : testing::scoringRuns(c.through)) {
    SCOPED_TRACE(run->name());
    play(fixture, *run);
    EXPECT_EQ(testing::goldenDifference("rules", expected, run->result()), "");
    EXPECT_EQ(run->claimed(), c.claimed);
    // Nothing but the band order carries over to the next call.
    EXPECT_EQ(testing::goldenDifference("rules", expected, run->result()), "") << "on the second call";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenSummary, ::testing::ValuesIn(kGoldenCases), testing::ByWhat());

TEST(GetResult0, ClaimsTheScoreOfEveryCall) {
  for (const auto& run : testing::scoringRuns()) {
    SCOPED_TRACE(run->name());
    run->reset({"UA3XYZ", "UA", "EU", 0});
    run->add({"DL1ABC", "20", "DL", "EU"});
    run->result();
    EXPECT_EQ(run->claimed(), "3");
    run->remove("DL1ABC", "20");
    run->result();
    EXPECT_EQ(run->claimed(), "0");
  }
}

TEST(GetResult0, KeepsItsTextUntilTheNextCallAndNeedsNoStatusPointer) {
  PluginLibrary plugin(testing::pluginPath());
  const auto& api = plugin.api();
  COleDateTime start{45343.6146, kOleDateValid};
  host::resetStats(api, {0, "UA3XYZ", &start, &start, "UA", "EU"});
  host::QsoCall qso;
  qso.call = "DL1ABC";
  qso.band = "20";
  qso.country = "DL";
  qso.continent = "EU";
  host::addData(api, qso);

  int status = 7;
  const char* text = api.GetResult0(&status);
  EXPECT_EQ(status, -1);
  const std::string first = text;
  qso.call = "DL2XYZ";
  host::addData(api, qso);
  host::checkCall(api, {"W1AW", "W", "20", "20"});
  api.IsValidExchg0("001", "", "", "", 0, 0, 0);
  EXPECT_STREQ(text, first.c_str());

  const char* second = api.GetResult0(nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(std::strstr(second, "20\t 2\t 4\t 1\r\n"), nullptr) << second;
}

}  // namespace
}  // namespace norvel
