#include "bench/GeneratedLog.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string_view>
#include <unordered_set>

namespace norvel::bench {
namespace {

struct Country {
  const char* id;
  const char* continent;
  std::array<const char*, 4> prefixes;  // unused ones are null
  int weight;                           // how often it turns up in a European log
};

// A prefix ending in a digit already carries the call area.
constexpr Country kCountries[] = {
    {"UA", "EU", {"UA", "RA", "RW", "RN"}, 60},   {"UA9", "AS", {"UA9", "RA9", "RV9", "UA0"}, 25},
    {"DL", "EU", {"DL", "DJ", "DK", "DO"}, 70},   {"G", "EU", {"G", "M", "2E", nullptr}, 30},
    {"F", "EU", {"F", nullptr, nullptr, nullptr}, 20},  {"I", "EU", {"I", "IK", "IZ", nullptr}, 30},
    {"EA", "EU", {"EA", "EB", "EC", nullptr}, 25}, {"SP", "EU", {"SP", "SQ", "SO", nullptr}, 35},
    {"OK", "EU", {"OK", "OL", nullptr, nullptr}, 25}, {"HA", "EU", {"HA", "HG", nullptr, nullptr}, 15},
    {"YO", "EU", {"YO", nullptr, nullptr, nullptr}, 15}, {"LZ", "EU", {"LZ", nullptr, nullptr, nullptr}, 12},
    {"UR", "EU", {"UR", "UT", "UX", "US"}, 35},   {"EW", "EU", {"EW", "EU", nullptr, nullptr}, 8},
    {"YU", "EU", {"YU", "YT", nullptr, nullptr}, 8}, {"9A", "EU", {"9A", nullptr, nullptr, nullptr}, 8},
    {"S5", "EU", {"S5", nullptr, nullptr, nullptr}, 6}, {"OE", "EU", {"OE", nullptr, nullptr, nullptr}, 10},
    {"HB", "EU", {"HB9", nullptr, nullptr, nullptr}, 8}, {"PA", "EU", {"PA", "PD", "PE", nullptr}, 15},
    {"ON", "EU", {"ON", "OO", nullptr, nullptr}, 10}, {"OZ", "EU", {"OZ", "OU", nullptr, nullptr}, 8},
    {"SM", "EU", {"SM", "SA", "SE", nullptr}, 12}, {"LA", "EU", {"LA", "LB", nullptr, nullptr}, 6},
    {"OH", "EU", {"OH", "OG", nullptr, nullptr}, 10}, {"ES", "EU", {"ES", nullptr, nullptr, nullptr}, 4},
    {"YL", "EU", {"YL", nullptr, nullptr, nullptr}, 4}, {"LY", "EU", {"LY", nullptr, nullptr, nullptr}, 5},
    {"K", "NA", {"K", "W", "N", "AA"}, 45},       {"VE", "NA", {"VE", "VA", nullptr, nullptr}, 10},
    {"XE", "NA", {"XE", nullptr, nullptr, nullptr}, 3}, {"PY", "SA", {"PY", "PU", nullptr, nullptr}, 8},
    {"LU", "SA", {"LU", "LW", nullptr, nullptr}, 4}, {"CE", "SA", {"CE", "CA", nullptr, nullptr}, 2},
    {"JA", "AS", {"JA", "JH", "JR", "7K"}, 15},   {"BY", "AS", {"BY", "BG", "BD", nullptr}, 6},
    {"HL", "AS", {"HL", "DS", nullptr, nullptr}, 3}, {"VU", "AS", {"VU", nullptr, nullptr, nullptr}, 3},
    {"4X", "AS", {"4X", "4Z", nullptr, nullptr}, 3}, {"TA", "AS", {"TA", "TC", nullptr, nullptr}, 4},
    {"VK", "OC", {"VK", nullptr, nullptr, nullptr}, 4}, {"ZL", "OC", {"ZL", nullptr, nullptr, nullptr}, 2},
    {"ZS", "AF", {"ZS", nullptr, nullptr, nullptr}, 2}, {"CN", "AF", {"CN", nullptr, nullptr, nullptr}, 2},
    {"EA8", "AF", {"EA8", "EC8", nullptr, nullptr}, 3}, {"5B", "AS", {"5B", "C4", nullptr, nullptr}, 1},
};

struct Band {
  const char* text;
  unsigned lowKHz;
  int weight;
};
constexpr Band kBands[] = {{"160", 1838, 3}, {"80", 3580, 10}, {"40", 7040, 25},
                           {"20", 14070, 35}, {"15", 21070, 17}, {"10", 28120, 10}};

constexpr std::size_t kProbeCount = 256;
constexpr double kDuplicateShare = 0.03;
// The contest's 24 hours: a log of two days would leave half its QSOs outside the period
// the host finds, and time a run that scores half of them.
constexpr double kContestDays = 1.0;

template <std::size_t N>
std::discrete_distribution<std::size_t> weighted(const auto (&table)[N]) {
  std::array<int, N> weights{};
  for (std::size_t i = 0; i < N; ++i) weights[i] = table[i].weight;
  return std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
}

std::string serial(unsigned number) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%03u", number);
  return buffer;
}

class CallMaker {
 public:
  explicit CallMaker(std::mt19937& random) : random_(random) {}

  // suffixLetters 0 picks a length as they occur on the air: mostly three letters.
  std::string make(const Country& c, int suffixLetters = 0) {
    std::size_t prefixes = 0;
    while (prefixes < c.prefixes.size() && c.prefixes[prefixes]) ++prefixes;
    std::string call = c.prefixes[pick(prefixes)];
    if (call.back() < '0' || call.back() > '9') call += static_cast<char>('0' + pick(10));
    if (suffixLetters == 0) {
      const std::size_t roll = pick(10);
      suffixLetters = roll == 0 ? 1 : roll < 4 ? 2 : 3;
    }
    for (int i = 0; i < suffixLetters; ++i) call += static_cast<char>('A' + pick(26));
    return call;
  }

 private:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  std::mt19937& random_;
};

struct Station {
  std::string call;
  std::size_t country;
};

}  // namespace

GeneratedLog::GeneratedLog(std::size_t qsoCount, unsigned seed) {
  std::mt19937 random(seed);
  auto countryOf = weighted(kCountries);
  auto bandOf = weighted(kBands);
  std::uniform_int_distribution<std::size_t> stintLength(20, 150);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  std::uniform_int_distribution<unsigned> theirSerial(1, 1500), offsetHz(0, 30000);
  CallMaker calls(random);

  // More stations than QSOs, so that a band never runs out of stations not yet worked on it.
  std::vector<Station> stations;
  std::unordered_set<std::string> taken;
  while (stations.size() < qsoCount + 50) {
    const std::size_t c = countryOf(random);
    std::string call = calls.make(kCountries[c]);
    if (taken.insert(call).second) stations.push_back({std::move(call), c});
  }
  std::uniform_int_distribution<std::size_t> stationOf(0, stations.size() - 1);

  std::unordered_set<std::uint64_t> worked;  // station * band count + band
  std::vector<std::vector<std::size_t>> storedOnBand(std::size(kBands));
  qsos_.reserve(qsoCount);
  std::size_t band = bandOf(random), stintLeft = stintLength(random);
  for (std::size_t i = 0; i < qsoCount; ++i) {
    if (stintLeft-- == 0) {
      band = bandOf(random);
      stintLeft = stintLength(random);
    }
    LoggedQso q;
    const auto& earlier = storedOnBand[band];
    if (!earlier.empty() && chance(random) < kDuplicateShare) {
      q = qsos_[earlier[std::uniform_int_distribution<std::size_t>(0, earlier.size() - 1)(random)]];
    } else {
      std::size_t s;
      do s = stationOf(random);
      while (!worked.insert(s * std::size(kBands) + band).second);
      const Country& c = kCountries[stations[s].country];
      q.call = stations[s].call;
      q.country = c.id;
      q.continent = c.continent;
      q.band = kBands[band].text;
      storedOnBand[band].push_back(i);
      stored_.push_back(i);
    }
    const double roll = chance(random);
    q.mode = roll < 0.85 ? "BPSK125" : roll < 0.95 ? "BPSK63" : "BPSK31";
    q.sentReport = q.rcvdReport = "599";
    q.sentExchange = serial(static_cast<unsigned>(i + 1));
    q.rcvdExchange = serial(theirSerial(random));
    q.frequencyHz = kBands[band].lowKHz * 1000u + offsetHz(random);
    q.time = {start_.dayCount + kContestDays * static_cast<double>(i) / static_cast<double>(qsoCount), kOleDateValid};
    qsos_.push_back(std::move(q));
  }

  calls_.reserve(qsos_.size());
  for (auto& q : qsos_) calls_.push_back(q.asCall());

  // Four-letter suffixes never occur in the log, so these calls are never stored.
  probeTexts_.resize(kProbeCount);
  for (auto& p : probeTexts_) {
    const Country& c = kCountries[countryOf(random)];
    p.call = calls.make(c, 4);
    p.country = c.id;
    p.band = qsos_[stored_[std::uniform_int_distribution<std::size_t>(0, stored_.size() - 1)(random)]].band;
  }
  for (const auto& p : probeTexts_) {
    unstoredProbes_.push_back({p.call.c_str(), p.country.c_str(), p.band.c_str(), p.band.c_str()});
  }
  for (std::size_t k = 0; k < kProbeCount; ++k) storedProbes_.push_back(stored_[k * stored_.size() / kProbeCount]);
}

host::ResetCall GeneratedLog::resetCall() const {
  host::ResetCall r;
  r.ownCall = kOwn.call;
  r.ownCountry = kOwn.country;
  r.ownContinent = kOwn.continent;
  r.start = &start_;
  r.end = &start_;
  return r;
}

}  // namespace norvel::bench
