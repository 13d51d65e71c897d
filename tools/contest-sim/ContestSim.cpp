#include "tools/contest-sim/ContestSim.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "tools/contest-sim/SimCalls.h"
#include "tools/contest-sim/SimLogs.h"
#include "tools/contest-sim/SimRandom.h"

namespace norvel::sim {

namespace {

constexpr std::int32_t kContestMinutes = 48 * 60;
constexpr std::uint32_t kLongestLog = 9999;  // serials stay within 4 digits
constexpr const char* kRegions[] = {"AB", "BV", "DX", "HO", "HR", "JG", "KD", "KN", "KT", "MM", "OE", "PM",
                                    "PS", "RR", "SA", "SI", "TA", "TL", "UP", "UT", "UU", "VA", "VG", "VS"};

std::uint32_t pickBelow(Random& random, std::size_t n) { return random.below(static_cast<std::uint32_t>(n)); }

// The pair's QSOs on different bands are 7 hours apart or more: an error on one band never
// finds a partner on another.
std::int32_t pairMinute(std::uint32_t x, std::uint32_t y, std::uint8_t band, Random& random) {
  const std::uint64_t mixed = (std::uint64_t{std::min(x, y)} << 32 | std::max(x, y)) * 0x9E3779B97F4A7C15ull;
  const auto base = static_cast<std::int32_t>((mixed >> 40) % kContestMinutes);
  return (base + band * (kContestMinutes / kBandCount) + static_cast<std::int32_t>(random.below(60))) % kContestMinutes;
}

class Simulation {
 public:
  explicit Simulation(const SimOptions& options) : o_(options), random_(options.seed) {}

  SimContest run() {
    makeStations();
    pairStations();
    markLogsNotSent();
    addHeardOnce();
    injectErrors();
    numberSerials();
    return std::move(c_);
  }

 private:
  void makeStations() {
    for (std::uint32_t s = 0; s < o_.stations + o_.notSent + o_.heardOnce; ++s) {
      SimStation station;
      station.call = calls_.make(random_);
      station.region = kRegions[pickBelow(random_, std::size(kRegions))];
      station.sendsLog = s < o_.stations + o_.notSent;  // not-sent ones are picked among these
      station.heardOnce = !station.sendsLog;
      station.checklog = s < o_.checklogs;
      c_.stations.push_back(std::move(station));
    }
  }

  // Stubs paired at random: a station with many stubs works many.
  void pairStations() {
    std::vector<std::uint32_t> stubs;
    for (std::uint32_t s = 0; s < o_.stations + o_.notSent; ++s) {
      const double drawn = -std::log(1.0 - random_.unit()) * o_.qsosPerStation;
      const auto count = std::clamp<std::uint32_t>(static_cast<std::uint32_t>(std::lround(drawn)), 1, kLongestLog);
      stubs.insert(stubs.end(), count, s);
    }
    for (std::size_t i = stubs.size(); i > 1; --i) std::swap(stubs[i - 1], stubs[pickBelow(random_, i)]);
    std::unordered_set<std::uint64_t> worked;
    worked.reserve(stubs.size());
    for (std::size_t i = 0; i + 1 < stubs.size(); i += 2) {
      const std::uint32_t x = stubs[i], y = stubs[i + 1];
      if (x == y) continue;
      auto band = static_cast<std::uint8_t>(pickBelow(random_, kBandCount));
      for (int tries = 0; tries < kBandCount; ++tries, band = static_cast<std::uint8_t>((band + 1) % kBandCount)) {
        const std::uint64_t key = (std::uint64_t{std::min(x, y)} << 32 | std::max(x, y)) * kBandCount + band;
        if (!worked.insert(key).second) continue;
        addQso(x, y, band, pairMinute(x, y, band, random_));
        break;
      }
    }
  }

  void addQso(std::uint32_t x, std::uint32_t y, std::uint8_t band, std::int32_t minute) {
    SimQso q;
    q.station[0] = x;
    q.station[1] = y;
    q.band = band;
    q.minute = minute;
    if (random_.chance(o_.oneMinuteApart)) q.late[random_.below(2)] = 1;
    c_.qsos.push_back(q);
  }

  std::vector<std::vector<std::uint32_t>> qsosByStation() const {
    std::vector<std::vector<std::uint32_t>> by(c_.stations.size());
    for (std::uint32_t q = 0; q < c_.qsos.size(); ++q)
      for (std::uint32_t s : c_.qsos[q].station) by[s].push_back(q);
    return by;
  }

  // Of the stations that could send a log, the last few do not; a station of no QSO or of one
  // partner stays, since its partner's QSO would be unique, not uncheckable.
  void markLogsNotSent() {
    const auto by = qsosByStation();
    std::uint32_t left = o_.notSent;
    for (std::uint32_t s = o_.stations + o_.notSent; s-- > o_.checklogs && left > 0;) {
      std::unordered_set<std::uint32_t> partners;
      for (std::uint32_t q : by[s]) partners.insert(c_.qsos[q].station[0] + c_.qsos[q].station[1] - s);
      if (partners.size() < 2) continue;
      c_.stations[s].sendsLog = false;
      --left;
    }
    // The clock stations: the longest logs that are sent.
    std::vector<std::uint32_t> order;
    for (std::uint32_t s = 0; s < c_.stations.size(); ++s)
      if (c_.stations[s].sendsLog) order.push_back(s);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return by[a].size() > by[b].size(); });
    for (std::uint32_t i = 0; i < o_.clockStations && i < order.size(); ++i) c_.stations[order[i]].clock = o_.clockMinutes;
  }

  void addHeardOnce() {
    std::vector<std::uint32_t> senders;
    for (std::uint32_t s = 0; s < c_.stations.size(); ++s)
      if (c_.stations[s].sendsLog) senders.push_back(s);
    if (senders.empty()) return;
    for (std::uint32_t s = 0; s < c_.stations.size(); ++s) {
      if (!c_.stations[s].heardOnce) continue;
      const std::uint32_t by = senders[pickBelow(random_, senders.size())];
      const auto band = static_cast<std::uint8_t>(pickBelow(random_, kBandCount));
      addQso(by, s, band, pairMinute(by, s, band, random_));
    }
  }

  void injectErrors() {
    for (auto& q : c_.qsos) {
      if (!c_.stations[q.station[0]].sendsLog || !c_.stations[q.station[1]].sendsLog) continue;
      const double draw = random_.unit();
      const std::uint8_t side = static_cast<std::uint8_t>(random_.below(2));
      if (draw < o_.busts) {
        std::string miscopied = calls_.miscopied(c_.stations[q.station[1 - side]].call, random_);
        if (miscopied.empty()) continue;
        q.error = SimError::Bust;
        q.bust = static_cast<std::uint32_t>(c_.busts.size());
        c_.busts.push_back(std::move(miscopied));
      } else if (draw < o_.busts + o_.missing) {
        q.error = SimError::Missing;
      } else if (draw < o_.busts + o_.missing + o_.serials) {
        q.error = SimError::Serial;
        q.wrongSerialBy = static_cast<std::int16_t>(1 + random_.below(9));
      } else if (draw < o_.busts + o_.missing + o_.serials + o_.dupes) {
        // Logged again 2 to 5 minutes later, both sides on time: the first line is the nearer.
        q.error = SimError::Dupe;
        q.dupeAfter = static_cast<std::uint8_t>(2 + random_.below(4));
        q.late[0] = q.late[1] = 0;
      } else {
        continue;
      }
      q.errorSide = side;
    }
  }

  // Each station numbers its QSOs in the order it made them.
  void numberSerials() {
    auto by = qsosByStation();
    for (std::uint32_t s = 0; s < by.size(); ++s) {
      auto& list = by[s];
      std::sort(list.begin(), list.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::pair(c_.qsos[a].minute, a) < std::pair(c_.qsos[b].minute, b);
      });
      for (std::uint32_t k = 0; k < list.size(); ++k) {
        SimQso& q = c_.qsos[list[k]];
        q.serial[q.station[0] == s ? 0 : 1] = static_cast<std::uint16_t>(k + 1);
      }
    }
  }

  const SimOptions& o_;
  Random random_;
  SimCalls calls_;
  SimContest c_;
};

}  // namespace

SimSummary simulate(const SimOptions& options, const std::filesystem::path& folder) {
  const SimContest contest = Simulation(options).run();
  return writeContest(contest, options, folder);
}

}  // namespace norvel::sim
