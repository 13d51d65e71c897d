#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/QsoStore.h"
#include "tests/support/CaseName.h"

namespace norvel {
namespace {

CQsoRecord qso(std::string call, std::string band, std::string country = "DL", std::string mode = "BPSK31") {
  CQsoRecord r;
  r.call = std::move(call);
  r.band = std::move(band);
  r.country = std::move(country);
  r.mode = std::move(mode);
  return r;
}

std::vector<std::string> calls(const CQsoArray& qsos) {
  std::vector<std::string> out;
  for (const CQsoRecord q : qsos) out.push_back(q.call + "@" + q.band);
  return out;
}

TEST(QsoArray, KeepsFirstRecordOfACallOnABand) {
  CQsoArray qsos;
  EXPECT_TRUE(qsos.add(qso("DL1ABC", "20", "DL", "BPSK31")));
  EXPECT_FALSE(qsos.add(qso("DL1ABC", "20", "UA", "BPSK63")));
  ASSERT_EQ(qsos.size(), 1u);
  EXPECT_EQ(qsos[0].mode, "BPSK31");
  EXPECT_EQ(qsos[0].country, "DL");
  // The rejected record's country must not have leaked into the band's countries.
  EXPECT_FALSE(qsos.hasCountryOnBand("20", "UA"));
}

TEST(QsoArray, KeyIsCaseSensitiveCallAndBand) {
  CQsoArray qsos;
  EXPECT_TRUE(qsos.add(qso("DL1ABC", "20")));
  EXPECT_TRUE(qsos.add(qso("dl1abc", "20")));
  EXPECT_TRUE(qsos.add(qso("DL1ABC", "40")));
  EXPECT_TRUE(qsos.add(qso("DL1ABC", "20M")));
  EXPECT_TRUE(qsos.add(qso("", "20")));
  EXPECT_EQ(qsos.size(), 5u);
  EXPECT_NE(qsos.find("dl1abc", "20"), nullptr);
  EXPECT_EQ(qsos.find("DL1ABC", "80"), nullptr);
}

TEST(QsoArray, RemovalKeepsOrderAndIndexes) {
  CQsoArray qsos;
  for (const char* call : {"A1", "B2", "C3", "D4"}) qsos.add(qso(call, "20", call));
  EXPECT_TRUE(qsos.remove("B2", "20"));
  EXPECT_FALSE(qsos.remove("B2", "20"));
  EXPECT_FALSE(qsos.remove("C3", "40"));
  EXPECT_EQ(calls(qsos), (std::vector<std::string>{"A1@20", "C3@20", "D4@20"}));
  EXPECT_EQ(qsos.find("B2", "20"), nullptr);
  EXPECT_FALSE(qsos.hasCountryOnBand("20", "B2"));
  EXPECT_TRUE(qsos.hasCountryOnBand("20", "C3"));

  // A removed call can come back, and then stands at the end.
  EXPECT_TRUE(qsos.add(qso("B2", "20", "B2")));
  EXPECT_EQ(calls(qsos), (std::vector<std::string>{"A1@20", "C3@20", "D4@20", "B2@20"}));
}

// Removals leave holes that are squeezed out later; whatever the pattern, the records keep
// the order of first addition, every index still names the right record, and the holes
// never outgrow a quarter of the places (so that walking the log stays linear in its size).
struct RemovalPattern {
  const char* what;
  std::vector<std::size_t> (*order)(std::size_t n);  // which QSOs go, in which order
};

std::vector<std::size_t> ascending(std::size_t n) {
  std::vector<std::size_t> v(n);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

const RemovalPattern kRemovals[] = {
    {"FromTheFront", ascending},
    {"FromTheBack",
     [](std::size_t n) {
       auto v = ascending(n);
       std::reverse(v.begin(), v.end());
       return v;
     }},
    {"EverySecondThenTheRest",
     [](std::size_t n) {
       std::vector<std::size_t> v;
       for (std::size_t i = 0; i < n; i += 2) v.push_back(i);
       for (std::size_t i = 1; i < n; i += 2) v.push_back(i);
       return v;
     }},
    {"AtRandom",
     [](std::size_t n) {
       auto v = ascending(n);
       std::shuffle(v.begin(), v.end(), std::mt19937(7));
       return v;
     }},
};

void PrintTo(const RemovalPattern& p, std::ostream* out) { *out << p.what; }

class QsoArrayRemoval : public ::testing::TestWithParam<RemovalPattern> {};

TEST_P(QsoArrayRemoval, KeepsOrderIndexesAndFewHoles) {
  constexpr std::size_t kQsos = 3000;
  const auto callOf = [](std::size_t i) { return "K" + std::to_string(i); };
  const auto bandOf = [](std::size_t i) { return i % 3 == 0 ? std::string("40") : std::string("20"); };
  const auto countryOf = [](std::size_t i) { return "C" + std::to_string(i % 50); };
  CQsoArray qsos;
  std::vector<bool> stored(kQsos, true);
  for (std::size_t i = 0; i < kQsos; ++i) qsos.add(qso(callOf(i), bandOf(i), countryOf(i), std::to_string(i)));

  const std::vector<std::size_t> removals = GetParam().order(kQsos);
  for (std::size_t step = 0; step < removals.size(); ++step) {
    const std::size_t gone = removals[step];
    ASSERT_TRUE(qsos.remove(callOf(gone), bandOf(gone))) << "step " << step;
    stored[gone] = false;
    if (qsos.placesInUse() >= 64) {
      ASSERT_LT(4 * (qsos.placesInUse() - qsos.size()), qsos.placesInUse()) << "step " << step;
    }
    if (step % 211 != 0 && step + 1 != removals.size()) continue;

    std::vector<std::string> expected, seen;
    for (std::size_t i = 0; i < kQsos; ++i) {
      if (stored[i]) expected.push_back(std::to_string(i));
    }
    for (const CQsoRecord& r : qsos) seen.push_back(r.mode);
    ASSERT_EQ(seen, expected) << "step " << step;
    ASSERT_EQ(qsos.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); k += 97) EXPECT_EQ(qsos[k].mode, expected[k]) << k;
    for (std::size_t i = 0; i < kQsos; ++i) {
      const auto found = qsos.find(callOf(i), bandOf(i));
      ASSERT_EQ(found != nullptr, stored[i]) << callOf(i) << " at step " << step;
      if (found) {
        ASSERT_EQ(found->mode, std::to_string(i));
      }
    }
  }
  EXPECT_TRUE(qsos.empty());
  EXPECT_EQ(qsos.placesInUse(), 0u) << "an emptied log leaves no holes to walk";
  EXPECT_FALSE(qsos.hasCountryOnBand("20", countryOf(1)));
  // The array is as good as new: the same QSOs come back in the new order.
  qsos.add(qso(callOf(5), bandOf(5), countryOf(5), "5"));
  qsos.add(qso(callOf(2), bandOf(2), countryOf(2), "2"));
  EXPECT_EQ(calls(qsos), (std::vector<std::string>{"K5@20", "K2@20"}));
}

INSTANTIATE_TEST_SUITE_P(Patterns, QsoArrayRemoval, ::testing::ValuesIn(kRemovals), testing::ByWhat());

TEST(QsoArray, CountryStaysOnBandWhileAnyQsoHasIt) {
  CQsoArray qsos;
  qsos.add(qso("DL1A", "20", "DL"));
  qsos.add(qso("DL2B", "20", "DL"));
  qsos.add(qso("DL3C", "40", "DL"));
  qsos.remove("DL1A", "20");
  EXPECT_TRUE(qsos.hasCountryOnBand("20", "DL"));
  qsos.remove("DL2B", "20");
  EXPECT_FALSE(qsos.hasCountryOnBand("20", "DL"));
  EXPECT_TRUE(qsos.hasCountryOnBand("40", "DL"));
}

TEST(QsoArray, ClearForgetsEverything) {
  CQsoArray qsos;
  qsos.add(qso("DL1A", "20", "DL"));
  qsos.clear();
  EXPECT_TRUE(qsos.empty());
  EXPECT_EQ(qsos.find("DL1A", "20"), nullptr);
  EXPECT_FALSE(qsos.hasCountryOnBand("20", "DL"));
  EXPECT_TRUE(qsos.add(qso("DL1A", "20", "DL")));
}

TEST(QsoStore, BandsAreListedOnceInOrderAndNeverPruned) {
  CQsoStore store;
  store.add(qso("A1", "20"));
  store.add(qso("A1", "40"));
  store.add(qso("A1", "20"));  // duplicate QSO still looks at its band
  store.add(qso("B2", "20m"));
  store.remove("A1", "40");
  EXPECT_EQ(store.bands.texts(), (std::vector<std::string>{"20", "40", "20m"}));
  EXPECT_EQ(store.qsos.size(), 2u);
}

TEST(QsoRecord, FrequencyIsCutToWholeKilohertz) {
  EXPECT_EQ(kiloHertz(14070999u), 14070);
  EXPECT_EQ(kiloHertz(14070000u), 14070);
  EXPECT_EQ(kiloHertz(999u), 0);
  // The host's unsigned hertz, above what a signed 32-bit value holds.
  EXPECT_EQ(kiloHertz(4294967295u), 4294967);
}

}  // namespace
}  // namespace norvel
