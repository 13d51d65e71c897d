// The live run's score window kept up QSO by QSO must print what the figures computed over
// the whole log print, after every QSO: logs in time order, with QSOs logged late, breaks
// opened and closed by them, duplicates, several QSOs in a minute, a log over more than a
// week, and a contest period given. And the bands a country still lacks, as --mults lists.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/live/LiveRates.h"
#include "host/show/Mults.h"
#include "tests/host/support/PlayedQsos.h"

namespace norvel::host {
namespace {

using testing::Logged;
constexpr UtcSeconds kStart = 1708171200;  // 2024-02-17 12:00

std::vector<std::string> linesOf(const rates::RateReport& r) {
  return {rates::rateLine(r), rates::nowLine(r), rates::projectionLine(r)};
}

// Adds the QSOs one by one, checking the lines after each against computeRates of those so far.
void expectSameLinesAfterEachQso(const std::vector<Logged>& log, const rates::RateOptions& options) {
  const testing::PlayedQsos all = testing::played(log);
  follow::LiveRates live(options);
  for (std::size_t n = 1; n <= all.qsos.size(); ++n) {
    live.add(all.qsos[n - 1], all.scores[n - 1].score);
    const std::span<const Qso> qsos(all.qsos.data(), n);
    const std::span<const ScoreAfter> scores(all.scores.data(), n);
    ASSERT_EQ(linesOf(live.report()), linesOf(rates::computeRates(qsos, scores, options))) << "after QSO " << n;
  }
  // Rebuilt from the played list with scores asked at some places only, as after a rescore.
  std::vector<ScoreAfter> some;
  for (std::size_t i = 0; i < all.scores.size(); i += 7) some.push_back(all.scores[i]);
  some.push_back(all.scores.back());
  follow::LiveRates rebuilt(options);
  rebuilt.rebuild(all.qsos, some);
  EXPECT_EQ(linesOf(rebuilt.report()), linesOf(rates::computeRates(all.qsos, some, options)));
}

// A contest of count QSOs with gaps of up to maxGap seconds; every lateEvery-th QSO logged
// late by up to three hours, every dupEvery-th a duplicate.
std::vector<Logged> contest(int count, int maxGap, int lateEvery, int dupEvery, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Logged> log;
  UtcSeconds t = kStart;
  long long score = 0;
  const char* bands[] = {"20m", "40m", "15m", "80m", "10m", "160m"};
  for (int i = 0; i < count; ++i) {
    t += static_cast<UtcSeconds>(random() % static_cast<unsigned>(maxGap + 1));
    Logged q{t, bands[random() % 6], 0};
    if (lateEvery && i % lateEvery == lateEvery - 1) q.time = t - static_cast<UtcSeconds>(random() % 10800);
    if (dupEvery && i % dupEvery == dupEvery - 1) q.callStatus = kDuplicate;
    score += q.callStatus == kDuplicate ? 0 : 1 + static_cast<long long>(random() % 5);
    q.score = score;
    log.push_back(q);
  }
  return log;
}

TEST(LiveRates, PrintTheWholeLogsFiguresAfterEachQso) {
  struct Case {
    const char* what;
    std::vector<Logged> log;
    rates::RateOptions options;
  };
  rates::RateOptions withPeriod;
  withPeriod.start = kStart - 1800;
  withPeriod.end = kStart + 36 * 3600;
  rates::RateOptions shortBreak;
  shortBreak.breakMinutes = 5;
  const Case cases[] = {
      {"in time order, a QSO every minute or two", contest(400, 120, 0, 0, 1), {}},
      {"QSOs logged late and duplicates", contest(400, 300, 9, 13, 2), {}},
      {"late QSOs that split and join breaks", contest(300, 900, 5, 0, 3), shortBreak},
      {"several QSOs in a minute", contest(300, 20, 11, 17, 4), {}},
      {"over more than a week", contest(120, 12 * 3600, 7, 0, 5), {}},
      {"the contest's period given", contest(300, 400, 8, 10, 6), withPeriod},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectSameLinesAfterEachQso(c.log, c.options);
  }
}

TEST(LiveRates, NoQsoOrOnlyDuplicatesGiveNoFigures) {
  follow::LiveRates live;
  EXPECT_EQ(linesOf(live.report()), linesOf(rates::computeRates({}, {})));
  const testing::PlayedQsos dup = testing::played({{kStart, "20", 0, kDuplicate}});
  live.add(dup.qsos[0], 0);
  EXPECT_EQ(linesOf(live.report()), linesOf(rates::computeRates(dup.qsos, dup.scores)));
}

TEST(MissingBands, TheCountrysLineListsWhatTheMatrixListsAsMissing) {
  std::vector<Qso> played;
  const auto qso = [&](const char* country, const char* band, int status) {
    Qso q;
    q.country = country;
    q.band = band;
    q.callStatus = status;
    played.push_back(q);
  };
  qso("DL", "20m", kNewMultiplier);
  qso("DL", "40m", kNewMultiplier);
  qso("DL", "40m", kOrdinaryQso);  // no new band
  qso("I", "15m", kDuplicate);     // counts nowhere
  qso("OH", "2m", kNewMultiplier);  // no contest band
  for (const char* band : {"160m", "80m", "40m", "20m", "15m", "10m"}) qso("SM", band, kNewMultiplier);
  follow::MissingBands missing;
  for (const Qso& q : played) missing.add(q);
  const mults::MultMatrix matrix = mults::multMatrix(played);
  for (const mults::CountryRow& row : matrix.countries) {
    std::string bands;
    for (const std::string& band : row.missing) bands += " " + band;
    EXPECT_EQ(missing.line(row.country),
              bands.empty() ? row.country + " worked on every contest band" : "still to work for " + row.country + ":" + bands);
  }
  EXPECT_EQ(missing.line("DL"), "still to work for DL: 160 80 15 10");
  EXPECT_EQ(missing.line("I"), "");  // a country with no multiplier has no line
}

}  // namespace
}  // namespace norvel::host
