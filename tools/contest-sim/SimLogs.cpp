/*
 * Turns the finished contest into one log per sending station and a truth file. Each QSO is first
 * dealt out as a line to each side that logs it, with the time by that station's clock; workers
 * then sort, format and write the logs station by station. A worker touches only the lines and
 * truth text of its own stations and its own summary, so no lock is needed. After the join the
 * truths are put together in station order and the summaries added up, which keeps the output the
 * same for any number of threads.
 */
#include "tools/contest-sim/SimLogs.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>
#include <tuple>
#include <utility>

namespace norvel::sim {

namespace {

// Frequencies run from lowKhz to lowKhz + widthKhz - 1, so the first band gives 1838 to 1841.
// SimQso::band is the index into kPlans.
struct BandPlan {
  unsigned lowKhz, widthKhz;
};
// Where PSK is worked on each band.
constexpr BandPlan kPlans[kBandCount] = {{1838, 4}, {3580, 20}, {7035, 10}, {14070, 30}, {21070, 30}, {28070, 80}};
// 2013-10-26, in days since 1970-01-01.
constexpr std::int32_t kFirstDay = 16004;
constexpr int kHeaderLines = 12;

// Scrambles x without any state, so a choice made from a QSO's number is the same whichever thread
// makes it and in whatever order.
std::uint64_t mix(std::uint64_t x) {
  x = (x ^ (x >> 33)) * 0xFF51AFD7ED558CCDull;
  x = (x ^ (x >> 33)) * 0xC4CEB9FE1A85EC53ull;
  return x ^ (x >> 33);
}

// "YYYY-MM-DD" of days since 1970-01-01.
std::string civilDate(std::int32_t days) {
  // Counts from 1 March of year 0, so that a leap day ends its year, in eras of 400 years or
  // 146097 days. For 16004: days 735472, era 5, doe 4987, yoe 13, doy 239, mp 7, which gives d 26,
  // m 10 and year 2013. January and February belong to the next civil year, hence the m <= 2.
  days += 719468;
  const std::int32_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int32_t doe = days - era * 146097;
  const std::int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int32_t mp = (5 * doy + 2) / 153;
  const std::int32_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int32_t m = mp < 10 ? mp + 3 : mp - 9;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", yoe + era * 400 + (m <= 2), m, d);
  return text;
}

std::string fileName(std::string call) {
  std::replace(call.begin(), call.end(), '/', '_');
  return call + ".log";
}

struct Line {
  std::int32_t minute;
  std::uint32_t qso;
  std::uint8_t side;
  bool again;  // the second line of a duplicate
};

// Holds references to the contest and options, which must outlive it. Workers share one writer, so
// write must change nothing but its arguments.
class LogWriter {
 public:
  LogWriter(const SimContest& c, const SimOptions& o) : c_(c), o_(o) {}

  // One station's log as text, and its truth lines.
  void write(std::uint32_t s, std::vector<Line>& lines, std::string& log, std::string& truth, SimSummary& counts) const {
    const SimStation& own = c_.stations[s];
    // No two lines of a station compare equal, so the order is fully fixed. With equal minutes the
    // first line of a duplicate still comes before the second, which is the one noted as dupe.
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
      return std::tuple(a.minute, a.qso, a.again) < std::tuple(b.minute, b.qso, b.again);
    });
    log = "START-OF-LOG: 3.0\nCONTEST: " + o_.contest + "\nCALLSIGN: " + own.call +
          "\nCATEGORY-OPERATOR: " + (own.checklog ? "CHECKLOG" : "SINGLE-OP") +
          "\nCATEGORY-ASSISTED: NON-ASSISTED\nCATEGORY-BAND: ALL\nCATEGORY-MODE: DIGI\nCATEGORY-POWER: HIGH\n"
          "CATEGORY-STATION: FIXED\nCATEGORY-TRANSMITTER: ONE\nCLAIMED-SCORE: 0\nCREATED-BY: contest-sim\n";
    if (own.clock != 0) note(truth, counts, own.call, 0, "clock");
    char text[160];
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const Line& line = lines[k];
      const SimQso& q = c_.qsos[line.qso];
      const std::uint8_t me = line.side, them = static_cast<std::uint8_t>(1 - me);
      const SimStation& other = c_.stations[q.station[them]];
      // Each side of a QSO has its own dice, while both lines of a duplicate share them and differ
      // only in time.
      const std::uint64_t dice = mix(std::uint64_t{line.qso} * 2 + me);
      const bool bust = q.error == SimError::Bust && q.errorSide == me;
      const std::string& worked = bust ? c_.busts[q.bust] : other.call;
      unsigned serial = q.serial[them];
      // A negative wrongSerialBy wraps around in unsigned arithmetic and still subtracts: 25 with
      // -3 gives 22.
      if (q.error == SimError::Serial && q.errorSide == me) serial += static_cast<unsigned>(q.wrongSerialBy);
      const char* report = dice % 10 == 0 ? "579" : (dice % 10 == 1 ? "589" : "599");
      const bool padded = (dice >> 8) % 5 != 0;
      std::string region = o_.region ? " " + other.region : "";
      if ((dice >> 16) % 20 == 0)
        for (char& ch : region) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
      const BandPlan& plan = kPlans[q.band];
      // Taken from the QSO alone, not the side, so both logs name the same frequency.
      const unsigned khz = plan.lowKhz + static_cast<unsigned>(mix(line.qso) % plan.widthKhz);
      // Rounds down for minutes before the start too: -7 gives day -1 and inDay 1433, 23:53 the
      // day before. Plain division would give day 0 and a negative time.
      const std::int32_t day = line.minute >= 0 ? line.minute / 1440 : -((-line.minute + 1439) / 1440);
      const std::int32_t inDay = line.minute - day * 1440;
      std::snprintf(text, sizeof text, "QSO: %5u PO %s %02d%02d %-13s 599 %03u%s %-13s %s %0*u%s\n", khz,
                    civilDate(kFirstDay + day).c_str(), inDay / 60, inDay % 60, own.call.c_str(),
                    static_cast<unsigned>(q.serial[me]), o_.region ? (" " + own.region).c_str() : "", worked.c_str(),
                    report, padded ? 3 : 1, serial, region.c_str());
      log += text;
      const int number = kHeaderLines + 1 + static_cast<int>(k);
      if (const char* kind = line.again ? "dupe" : kindOf(q, me)) note(truth, counts, own.call, number, kind);
    }
    log += "END-OF-LOG:\n";
  }

 private:
  // A partner without a log decides the kind before any error does. Missing needs no test of the
  // side, since the side that dropped the QSO has no line here. A wrong serial is noted only in
  // the log that has it, a bust in both.
  const char* kindOf(const SimQso& q, std::uint8_t me) const {
    const SimStation& other = c_.stations[q.station[1 - me]];
    if (!other.sendsLog) return other.heardOnce ? "heard-once" : "not-sent";
    switch (q.error) {
      case SimError::Bust: return q.errorSide == me ? "bust" : "bust-partner";
      case SimError::Missing: return "missing";
      case SimError::Serial: return q.errorSide == me ? "serial" : nullptr;
      case SimError::Dupe:
      case SimError::None: break;
    }
    return nullptr;
  }

  static void note(std::string& truth, SimSummary& counts, const std::string& call, int line, const char* kind) {
    truth += call + " " + std::to_string(line) + " " + kind + "\n";
    ++counts.injected[kind];
  }

  const SimContest& c_;
  const SimOptions& o_;
};

}  // namespace

SimSummary writeContest(const SimContest& c, const SimOptions& o, const std::filesystem::path& folder) {
  SimSummary summary;
  std::error_code failed;
  std::filesystem::create_directories(folder, failed);
  if (failed) {
    summary.error = "cannot make " + folder.string() + ": " + failed.message();
    return summary;
  }
  std::vector<std::vector<Line>> lines(c.stations.size());
  for (std::uint32_t q = 0; q < c.qsos.size(); ++q)
    for (std::uint8_t side = 0; side < 2; ++side) {
      const SimQso& qso = c.qsos[q];
      const SimStation& station = c.stations[qso.station[side]];
      if (!station.sendsLog || (qso.error == SimError::Missing && qso.errorSide == side)) continue;
      const std::int32_t minute = qso.minute + qso.late[side] + station.clock;
      lines[qso.station[side]].push_back({minute, q, side, false});
      if (qso.error == SimError::Dupe && qso.errorSide == side)
        lines[qso.station[side]].push_back({minute + qso.dupeAfter, q, side, true});
    }

  // hardware_concurrency may return 0, and at least one worker is needed.
  const unsigned workers = o.threads != 0 ? o.threads : std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::string> truths(c.stations.size());
  std::vector<SimSummary> parts(workers);
  const LogWriter writer(c, o);
  // Worker w writes the stations w, w + workers, ...: the bytes do not depend on who wrote them.
  const auto work = [&](unsigned w) {
    std::string log;
    for (std::size_t s = w; s < c.stations.size(); s += workers) {
      if (!c.stations[s].sendsLog) continue;
      writer.write(static_cast<std::uint32_t>(s), lines[s], log, truths[s], parts[w]);
      std::ofstream out(folder / fileName(c.stations[s].call), std::ios::binary);
      out << log;
      if (!out) parts[w].error = "cannot write " + (folder / fileName(c.stations[s].call)).string();
      ++parts[w].logs;
      parts[w].qsoLines += lines[s].size();
      // Frees the memory, which clear would keep; the line count has to be read before this.
      std::vector<Line>().swap(lines[s]);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work, w);
  work(0);
  for (auto& t : pool) t.join();

  std::ofstream truth(folder / "truth.txt", std::ios::binary);
  truth << "# contest-sim: seed " << o.seed << ", " << o.stations << " stations, clock " << o.clockMinutes
        << " minutes fast where a log says clock\n# call line kind (line 0: the whole log)\n";
  for (std::size_t s = 0; s < c.stations.size(); ++s) {
    // A station heard once gets no entry of its own; it shows up as heard-once on its partner's
    // line.
    if (!c.stations[s].sendsLog && !c.stations[s].heardOnce) {
      truth << c.stations[s].call << " 0 log-not-sent\n";
      ++summary.injected["log-not-sent"];
    }
    truth << truths[s];
  }
  if (!truth) summary.error = "cannot write " + (folder / "truth.txt").string();
  for (const auto& part : parts) {
    if (summary.error.empty()) summary.error = part.error;
    summary.logs += part.logs;
    summary.qsoLines += part.qsoLines;
    for (const auto& [kind, n] : part.injected) summary.injected[kind] += n;
  }
  return summary;
}

}  // namespace norvel::sim
