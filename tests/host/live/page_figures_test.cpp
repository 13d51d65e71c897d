// What the score page shows of the QSOs a live run played: the last ones, the latest first,
// with what each added to the score where the score was asked around it, and the bands the
// last one's country still lacks.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/live/PageFigures.h"

namespace norvel::host::follow {
namespace {

constexpr UtcSeconds kStart = 1708171200;  // 2024-02-17 12:00

struct Played14 {
  QsoList qsos;
  std::vector<std::uint32_t> order;
  Played played;
  LiveRates rates;
  MissingBands missing;
};

// Fourteen QSOs, a minute apart, played in an order other than the list's; each adds its
// place + 1 to the score, the sixth is a duplicate and adds nothing. The score is asked
// after the places for which asked is true.
void play(Played14& p, const std::function<bool(std::size_t)>& asked) {
  const char* countries[] = {"DL", "HA", "OH", "SP"};
  for (std::uint32_t i = 0; i < 14; ++i) {
    Qso q;
    q.time = {25569.0 + static_cast<double>(kStart + 60 * i) / 86400.0, kOleDateValid};
    const std::string call = "K" + std::to_string(i);
    q.call = call;
    q.band = i % 2 ? "40" : "20";
    q.country = countries[i % 4];
    q.callStatus = i == 5 ? kDuplicate : i < 4 ? kNewMultiplier : kOrdinaryQso;
    q.exchangeValid = true;
    p.qsos.add(q);
  }
  long long score = 0;
  for (std::uint32_t place = 0; place < 14; ++place) {
    const std::uint32_t at = 13 - place;  // the list backwards
    const Qso q = p.qsos.at(at);
    const int status = at == 5 ? kDuplicate : at < 4 ? kNewMultiplier : kOrdinaryQso;
    p.order.push_back(at);
    p.played.answers.push_back(answer::of(status, true));
    score += status == kDuplicate ? 0 : static_cast<long long>(place) + 1;
    if (asked(place)) p.played.scores.push_back({place, static_cast<int>(score)});
    Qso said = q;
    said.callStatus = status;
    p.rates.add(said, score);
    p.missing.add(said);
  }
}

TEST(PageFigures, TheLastQsosTheLatestFirstWithWhatEachAdded) {
  Played14 p;
  play(p, [](std::size_t) { return true; });
  const serve::PlayedFigures f = playedFigures(p.qsos, p.order, p.played, p.rates, p.missing);
  std::vector<std::string> calls;
  std::vector<long long> added;
  for (const serve::RecentQso& q : f.recent) {
    calls.push_back(q.call);
    ASSERT_TRUE(q.added) << q.call;
    added.push_back(*q.added);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"K0", "K1", "K2", "K3", "K4", "K5", "K6", "K7", "K8", "K9"}));
  EXPECT_EQ(added, (std::vector<long long>{14, 13, 12, 11, 10, 0, 8, 7, 6, 5}));
  EXPECT_EQ(f.recent[5].callStatus, kDuplicate);
  EXPECT_EQ(f.recent[0].time, kStart);
  EXPECT_EQ(f.recent[0].country, "DL");
  ASSERT_TRUE(f.rates);
  EXPECT_EQ(f.rates->qsos, 13);
}

// Where the score was asked only here and there (a rescore's hour ends), a QSO's gain is
// known only with the score after it and after the one before it; the first QSO's starts at 0.
TEST(PageFigures, AGainIsKnownOnlyWithTheScoreOnBothSides) {
  struct Case {
    std::vector<std::size_t> asked;
    std::vector<std::optional<long long>> added;  // of the last three, the latest first
  } cases[] = {
      {{11, 12, 13}, {14, 13, std::nullopt}},
      {{12, 13}, {14, std::nullopt, std::nullopt}},
      {{11, 13}, {std::nullopt, std::nullopt, std::nullopt}},
      {{}, {std::nullopt, std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) {
    Played14 p;
    play(p, [&](std::size_t place) { return std::find(c.asked.begin(), c.asked.end(), place) != c.asked.end(); });
    const serve::PlayedFigures f = playedFigures(p.qsos, p.order, p.played, p.rates, p.missing);
    ASSERT_EQ(f.recent.size(), kRecentQsos);
    EXPECT_EQ((std::vector{f.recent[0].added, f.recent[1].added, f.recent[2].added}), c.added) << c.asked.size();
  }
  // A log of one QSO: its gain is its score.
  Played14 one;
  play(one, [](std::size_t) { return true; });
  one.order.resize(1);
  one.played.answers.resize(1);
  const serve::PlayedFigures f = playedFigures(one.qsos, one.order, one.played, one.rates, one.missing);
  ASSERT_EQ(f.recent.size(), 1u);
  EXPECT_EQ(f.recent[0].added, 1);
}

TEST(PageFigures, TheScoreIsAskedAroundTheLastQsosOnly) {
  struct Case {
    std::size_t place, places;
    bool asked;
  } cases[] = {{3, 15, false}, {4, 15, true}, {14, 15, true}, {0, 5, true}, {0, 11, true}, {0, 12, false}};
  for (const Case& c : cases) EXPECT_EQ(scoreForRecent(c.place, c.places), c.asked) << c.place << " of " << c.places;
}

// DL, the last QSO's country, has its multiplier on 20 alone (K0 and K8 on 20 are
// ordinary); a country without a multiplier, or none, lacks nothing to tell.
TEST(PageFigures, TheBandsTheLastQsosCountryStillLacks) {
  Played14 p;
  play(p, [](std::size_t) { return true; });
  const serve::PlayedFigures f = playedFigures(p.qsos, p.order, p.played, p.rates, p.missing);
  ASSERT_TRUE(f.needed);
  EXPECT_EQ(f.needed->country, "DL");
  EXPECT_EQ(f.needed->bands, (std::vector<std::string>{"160", "80", "40", "15", "10"}));

  for (const char* country : {"ZL", ""}) {
    Played14 q;
    play(q, [](std::size_t) { return true; });
    Qso last;
    last.time = {25569.0 + static_cast<double>(kStart + 3600) / 86400.0, kOleDateValid};
    last.call = "ZL1AA";
    last.band = "20";
    last.country = country;
    q.order.push_back(static_cast<std::uint32_t>(q.qsos.size()));
    q.qsos.add(last);
    q.played.answers.push_back(answer::of(kOrdinaryQso, true));
    EXPECT_FALSE(playedFigures(q.qsos, q.order, q.played, q.rates, q.missing).needed) << "'" << country << "'";
  }
}

}  // namespace
}  // namespace norvel::host::follow
