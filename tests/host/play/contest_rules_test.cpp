// What --rules states, played through the plug-in figure by figure: the rules are the
// plug-in's, and the host, which only calls it, states them a second time; these tests keep
// the two from drifting apart.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/play/ContestRules.h"
#include "host/show/RulesText.h"
#include "loader/PluginLibrary.h"
#include "tests/host/support/RunFixture.h"

namespace norvel::host {
namespace {

using namespace run_fixture;

// --rules with its lines joined where they were broken to fit.
std::string stated() {
  std::string text;
  const std::string lines = rulesText();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == '\n' && i + 1 < lines.size() && lines[i + 1] == ' ') {
      while (i + 1 < lines.size() && lines[i + 1] == ' ') ++i;
      text += ' ';
    } else {
      text += lines[i];
    }
  }
  return text;
}

// The line of --rules that starts so.
std::string statedLine(const std::string& label) {
  const std::string text = stated();
  const std::size_t at = text.find("\n" + label + ": ");
  return at == std::string::npos ? "" : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// The plug-in takes what the host calls a serial, and refuses the rest for the reason given:
// the examples --rules names and every short text of digits, letters and blanks.
TEST(RulesPlayed, TheExchangeRuleIsThePluginsOwn) {
  PluginLibrary plugin(testing::pluginPath());
  const auto takes = [&](const std::string& exchange) {
    return plugin.api().IsValidExchg0(exchange.c_str(), "", "", "", 0, 0, 0) != 0;
  };
  for (const std::string_view exchange : rules::kRefusedExamples) {
    EXPECT_FALSE(takes(std::string(exchange))) << exchange;
    EXPECT_FALSE(rules::exchangeRefusal(exchange).empty()) << exchange;
  }
  for (const std::string_view exchange : rules::kTakenExamples) EXPECT_TRUE(takes(std::string(exchange))) << exchange;
  // Every text of up to one more than the most digits, each made from a shorter one.
  std::vector<std::string> texts = {""};
  for (std::size_t from = 0; texts[from].size() <= rules::kMostDigits; ++from) {
    for (const char c : {'0', '5', '9', 'N', ' '}) texts.push_back(texts[from] + c);
  }
  std::size_t taken = 0;
  for (const std::string& exchange : texts) {
    EXPECT_EQ(takes(exchange), rules::exchangeRefusal(exchange).empty()) << '"' << exchange << '"';
    taken += takes(exchange) ? 1 : 0;
  }
  EXPECT_GT(taken, 100u) << "the texts tried hold serials";
}

class RulesRun : public RunTest {
 protected:
  // The summary of a log of these QSOs.
  std::string summary(const std::vector<LogQso>& qsos, std::vector<std::string> args = {}) {
    writeFile(path("log.adi"), adifLog(qsos));
    args.push_back(path("log.adi").string());
    const HostOutput result = run(args);
    EXPECT_EQ(result.exitCode, kExitOk) << result.err;
    return result.out;
  }
};

// DL7NRV is in Germany, Europe.
std::string stationOf(rules::Where where) {
  switch (where) {
    case rules::Where::ownCountry: return "DL1ABC";
    case rules::Where::ownContinent: return "EA3XY";
    case rules::Where::otherContinent: return "K1AB";
  }
  return "";
}

TEST_F(RulesRun, EachQsoScoresThePointsStated) {
  for (const rules::Points& rule : rules::kPoints) {
    EXPECT_TRUE(contains(statedLine("Points"), std::to_string(rule.points) + " " + std::string(rule.words)));
    const std::string out = summary({{stationOf(rule.where)}});
    EXPECT_TRUE(contains(out, "Total\t 1\t " + std::to_string(rule.points) + "\t 1\n")) << rule.words << "\n" << out;
  }
  // Without a country, on another continent.
  EXPECT_EQ(rules::whereIs("", "", "DL", "EU"), rules::Where::otherContinent);
  EXPECT_TRUE(contains(summary({{"ZZ1ZZ"}}), "Total\t 1\t " + std::to_string(rules::pointsFor(rules::Where::otherContinent))));
}

TEST_F(RulesRun, TheBandsAndModesStatedAreScoredAndNoOthers) {
  for (const std::string_view band : rules::kBands) {
    const std::string bands = statedLine("Bands") + ",";
    EXPECT_TRUE(contains(bands, " " + std::string(band) + ",") || contains(bands, " " + std::string(band) + " "))
        << band << ": " << bands;
    const std::string out = summary({{"EA3XY", "1200", std::string(band) + "m"}, {"EA4XY", "1201", "30m"}});
    EXPECT_TRUE(contains(out, "\n" + std::string(band) + "\t 1\t 2\t 1\n")) << band << "\n" << out;
    EXPECT_TRUE(contains(out, "Total\t 1\t")) << "30 m is not scored\n" << out;
  }
  for (const rules::Mode& mode : rules::kModes) {
    EXPECT_TRUE(contains(statedLine("Modes"), std::string(mode.name)));
    LogQso other{"EA4XY", "1201"};
    other.submode = "FT8";
    LogQso in{"EA3XY"};
    in.submode = std::string(mode.name);
    const std::string out = summary({in, other}, {"--report", "--output", path("report.cbr").string()});
    EXPECT_TRUE(contains(out, "Total\t 1\t")) << mode.name << ": FT8 is not scored\n" << out;
    const std::string report = readFile(path("report.cbr"));
    EXPECT_TRUE(contains(report, "QSO: ")) << report;
    EXPECT_FALSE(contains(report, " ?? ")) << mode.name << ": the report names its mode\n" << report;
  }
}

// Multipliers: each country once on each band, the QSOs without a country as one; a call
// once on each band; the score the points plus the multipliers.
TEST_F(RulesRun, MultipliersDuplicatesAndTheScoreAreAsStated) {
  const std::string out = summary({{"EA3XY", "1200"},
                                   {"EA4XY", "1201"},
                                   {"EA3XY", "1202"},  // a duplicate
                                   {"EA3XY", "1203", "20m"},
                                   {"DL1ABC", "1204"},
                                   {"ZZ1ZZ", "1205"},
                                   {"ZZ2ZZ", "1206"},
                                   {"ZZ3ZZ", "1207", "20m"}});
  // 40 m: Spain twice, Germany, two without a country; 20 m: Spain, one without.
  EXPECT_TRUE(contains(out, "40\t 5\t 13\t 3\n20\t 2\t 6\t 2\nTotal\t 7\t 19\t 5\nScore = 19 + 5 = 24 \n")) << out;
  for (const char* line : {"Multipliers: each country once on each band, the QSOs without a country as one",
                             "Score: the points plus the multipliers", "Duplicates: a call counts once on each band"}) {
    EXPECT_TRUE(contains(stated(), line)) << line;
  }
}

}  // namespace
}  // namespace norvel::host
