// The store and its band list against the plain model of them (records in a vector,
// searched front to back) over long random runs of adds, removes and resets. Few distinct
// keys make index slots collide and removals pull probe runs back; texts around 4, 8 and 16
// bytes meet every path of hashing and of moving a record's strings into place.
#include <map>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/BandList.h"
#include "store/QsoArray.h"
#include "tests/support/CaseName.h"
#include "tests/support/PlainStore.h"

namespace norvel {
namespace {

struct ModelRun {
  const char* what;
  unsigned seed;
  std::size_t calls;  // distinct callsigns
  std::size_t bands;
  std::size_t countries;
  int steps;
  int checkEvery;
};

const ModelRun kRuns[] = {
    {"FewKeysCollideAndAreRemovedOften", 1, 6, 2, 3, 20000, 1},
    {"ThousandsOfKeysGrowTheIndex", 2, 2500, 5, 30, 40000, 500},
    {"KeysOfEveryLengthBand", 3, 40, 3, 4, 20000, 7},
};

void PrintTo(const ModelRun& run, std::ostream* out) { *out << run.what; }

std::vector<std::string> texts(const char* stem, std::size_t count) {
  // Lengths 0 to 20 first, then numbered ones.
  std::vector<std::string> out;
  for (std::size_t len = 0; len <= 20 && out.size() < count; ++len) out.push_back(std::string(len, stem[0]));
  for (std::size_t i = 0; out.size() < count; ++i) out.push_back(stem + std::to_string(i));
  return out;
}

class StoreModel : public ::testing::TestWithParam<ModelRun> {
 protected:
  void expectSameAsModel() {
    ASSERT_EQ(store.size(), model.records.size());
    std::size_t i = 0;
    for (const CQsoRecord& r : store) {
      const CQsoRecord& m = model.records[i++];
      ASSERT_EQ(r.call + "|" + r.band + "|" + r.country + "|" + r.mode, m.call + "|" + m.band + "|" + m.country + "|" + m.mode)
          << "at position " << i - 1;
    }
    for (const auto& band : bands) {
      for (const auto& country : countries) {
        ASSERT_EQ(store.hasCountryOnBand(band, country), model.hasCountryOnBand(band, country))
            << band << " " << country;
      }
    }
    ASSERT_EQ(bandList.texts(), model.bands);
    expectScoredGroupsAsCounted();
  }

  // What the score reads: the QSOs with a call by (band, country, continent), which the
  // store keeps as counts rather than walking its records.
  void expectScoredGroupsAsCounted() {
    using Group = std::tuple<CQsoArray::Id, CQsoArray::Id, CQsoArray::Id>;
    std::map<Group, std::size_t> counted, kept;
    for (const CQsoRecord& r : model.records) {
      if (!r.call.empty())
        ++counted[{store.bandNumber(r.band), store.countryNumber(r.country), store.continentNumber(r.continent)}];
    }
    store.forEachScoredGroup([&](CQsoArray::Id band, CQsoArray::Id country, CQsoArray::Id continent, std::size_t n) {
      if (n > 0) kept[{band, country, continent}] += n;
    });
    ASSERT_EQ(kept, counted);
  }

  CQsoArray store;
  CBandList bandList;
  testing::PlainStore model;
  std::vector<std::string> calls, bands, countries, continents;
};

TEST_P(StoreModel, AgreesWithAPlainScanThroughout) {
  const ModelRun& run = GetParam();
  calls = texts("K", run.calls);
  bands = texts("B", run.bands);
  countries = texts("C", run.countries);
  // A country's QSOs may name more than one continent.
  continents = texts("E", 3);
  std::mt19937 random(run.seed);
  const auto pick = [&](const std::vector<std::string>& from) -> const std::string& {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };

  for (int step = 0; step < run.steps; ++step) {
    const std::string& call = pick(calls);
    const std::string& band = pick(bands);
    const int roll = std::uniform_int_distribution<int>(0, 999)(random);
    if (roll == 0) {
      store.clear();
      bandList.clear();
      model.clear();
    } else if (roll < 600) {
      CQsoRecord r;
      r.call = call;
      r.band = band;
      r.country = pick(countries);
      r.continent = pick(continents);
      r.mode = std::to_string(step);  // tells the first record of a key from later ones
      bandList.add(band);
      ASSERT_EQ(store.add(r), model.add(r)) << "step " << step;
    } else {
      ASSERT_EQ(store.remove(call, band), model.remove(call, band)) << "step " << step;
    }
    const CQsoRecord* expected = model.find(call, band);
    const auto found = store.find(call, band);
    ASSERT_EQ(found != nullptr, expected != nullptr) << "step " << step;
    if (found) {
      EXPECT_EQ(found->mode, expected->mode);
    }
    if (step % run.checkEvery == 0) {
      expectSameAsModel();
      if (HasFatalFailure()) FAIL() << "after step " << step;
    }
  }
  expectSameAsModel();
}

INSTANTIATE_TEST_SUITE_P(Runs, StoreModel, ::testing::ValuesIn(kRuns), testing::ByWhat());

// The band list answers most adds from the band it saw last; that must not hide a band
// that an emptied list no longer holds.
TEST(BandListOrder, FirstAppearanceSurvivesRepeatsReturnsAndEmptying) {
  CBandList bands;
  for (const char* b : {"20", "20", "40", "20", "", ""}) bands.add(b);
  EXPECT_EQ(bands.texts(), (std::vector<std::string>{"20", "40", ""}));
  bands.clear();
  for (const char* b : {"", "20", "20"}) bands.add(b);
  EXPECT_EQ(bands.texts(), (std::vector<std::string>{"", "20"}));
}

}  // namespace
}  // namespace norvel
