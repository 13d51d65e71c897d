#include "host/play/ContestChecks.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include "host/log/UtcTime.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

// The report writes the frequency in kHz in a column of five digits.
constexpr unsigned kWidestReportedKHz = 99999;

using CallBand = std::pair<std::string_view, std::string_view>;

struct CallBandHash {
  std::size_t operator()(const CallBand& k) const {
    return std::hash<std::string_view>{}(k.first) * 31 + std::hash<std::string_view>{}(k.second);
  }
};

// How often each call was worked, on any band.
std::unordered_map<std::string_view, std::uint32_t> callCounts(const PlayedList& played, const QsoList* log) {
  std::unordered_map<std::string_view, std::uint32_t> counts;
  if (log) {
    counts.reserve(log->size());
    for (std::size_t i = 0; i < log->size(); ++i) ++counts[log->at(i).call];
  } else {
    counts.reserve(played.size());
    for (const Qso& q : played) ++counts[q.call];
  }
  return counts;
}

constexpr UtcSeconds kDay = 24 * 3600;

UtcSeconds secondsOf(COleDateTime t) { return utcSecondsFromDayCount(t.dayCount); }

FirstQso firstQso(const Qso& q) {
  return {q.record, q.offset, utcDateMinute(utcSecondsFromDayCount(q.time.dayCount))};
}

}  // namespace

bool isReportedMode(std::string_view mode) {
  static constexpr std::array<std::string_view, 4> kModes{"BPSK31", "BPSK63", "BPSK62", "BPSK125"};
  return std::find(kModes.begin(), kModes.end(), mode) != kModes.end();
}

bool isContestBand(std::string_view band) {
  return std::find(std::begin(kContestBands), std::end(kContestBands), band) != std::end(kContestBands);
}

namespace {

bool countedMode(std::string_view mode) {
  // PSK that names no submode is PSK all the same; the mapping notes what the report makes of it.
  return isReportedMode(mode) || equalsIgnoringAsciiCase(mode, "PSK");
}

enum class Side { inside, before, after };

Side sideOf(const Qso& q, const ContestPeriod& period) {
  bool early = false, late = false;
  if (period.foundAs.empty()) {
    early = period.start && q.time.dayCount < period.start->dayCount;
    late = period.end && q.time.dayCount > period.end->dayCount;
  } else {
    const UtcSeconds t = secondsOf(q.time);
    early = period.start && t < secondsOf(*period.start);
    late = period.end && t >= secondsOf(*period.end);
  }
  return early ? Side::before : late ? Side::after : Side::inside;
}

}  // namespace

bool contestCounts(const Qso& q, const ContestPeriod& period) {
  return isContestBand(q.band) && countedMode(q.mode) && sideOf(q, period) == Side::inside;
}

std::vector<Outside> outsideContest(const Qso& q, const ContestPeriod& period) {
  std::vector<Outside> out;
  if (!isContestBand(q.band)) out.push_back({"band", "band " + std::string(q.band) + " is not a band of the contest"});
  if (!countedMode(q.mode)) {
    out.push_back({"mode", "mode " + (q.mode.empty() ? std::string("(none)") : std::string(q.mode)) + " is not PSK"});
  }
  const Side side = sideOf(q, period);
  if (side == Side::inside) return out;
  const std::string words = std::string(side == Side::before ? "before" : "after") + " it";
  if (period.foundAs.empty() || !period.start || !period.end) {
    out.push_back({"period", "outside the contest period (" + words + ")"});
  } else {
    out.push_back({"period", "outside the contest period " + utcDateMinute(secondsOf(*period.start)) + " to " +
                                 utcDateMinute(secondsOf(*period.end)) + " (" + words + "), " + period.foundAs +
                                 "; --start and --end set another"});
  }
  return out;
}

std::optional<UtcSeconds> busiestDayStart(const std::map<UtcSeconds, std::size_t>& perHour) {
  // Each hour a QSO falls in starts a window; the window of an hour without one holds no
  // more than that of the next hour that has one.
  std::optional<UtcSeconds> best;
  std::size_t most = 0, inside = 0;
  auto last = perHour.begin();
  for (auto first = perHour.begin(); first != perHour.end(); ++first) {
    while (last != perHour.end() && last->first < first->first + kDay) inside += (last++)->second;
    if (inside > most) {
      most = inside;
      best = first->first;
    }
    inside -= first->second;
  }
  return best;
}

ContestPeriod busiestDay(const QsoList& qsos, std::span<const std::uint32_t> timeOrder) {
  std::map<UtcSeconds, std::size_t> perHour;
  for (const std::uint32_t at : timeOrder) {
    const Qso q = qsos.at(at);
    if (contestCounts(q, {})) ++perHour[hourOf(secondsOf(q.time))];
  }
  const auto best = busiestDayStart(perHour);
  return best ? dayFrom(hostDateOfSeconds(*best), "the log's busiest 24 hours") : ContestPeriod{};
}

ContestPeriod dayFrom(COleDateTime t, std::string foundAs) {
  const UtcSeconds hour = hourOf(secondsOf(t));
  return {hostDateOfSeconds(hour), hostDateOfSeconds(hour + kDay), std::move(foundAs)};
}

std::string qsoWords(const Qso& q) { return std::string(q.call) + " on " + std::string(q.band) + ": "; }

Findings qsoFindings(const PlayedList& played, const ContestCheckOptions& options) {
  Findings out;
  const auto worked = options.checkPartial ? callCounts(played, options.log)
                                           : std::unordered_map<std::string_view, std::uint32_t>();
  std::unordered_map<CallBand, std::size_t, CallBandHash> firsts;
  firsts.reserve(played.size());
  for (std::size_t i = 0; i < played.size(); ++i) {
    const Qso& c = played[i];
    const auto add = [&](const char* kind, const std::string& text) -> Finding& {
      return out.emplace_back(c.record, c.offset, kind, qsoWords(c) + text);
    };
    const auto [first, isFirst] = firsts.try_emplace({c.call, c.band}, i);
    if (c.callStatus == kDuplicate) {
      if (isFirst) {
        add("duplicate", "duplicate");
      } else {
        const Qso& repeated = played[first->second];
        Finding& f = add("duplicate", "duplicate of record " + std::to_string(repeated.record) + " (" +
                                          firstQso(repeated).time + ")");
        f.first = std::make_shared<const FirstQso>(firstQso(repeated));
      }
    }
    if (c.callStatus == kNewMultiplier) add("new-multiplier", "new multiplier " + std::string(c.country));
    if (!c.exchangeValid) {
      const std::string why = rules::exchangeRefusal(c.rcvdExchange);
      add("exchange", "exchange \"" + std::string(c.rcvdExchange) + "\" rejected" + (why.empty() ? "" : ": " + why));
    }
    // A duplicate counts for nothing: that it has no country costs nothing more.
    if (c.country.empty() && c.callStatus != kDuplicate) add("no-country", "no country for this callsign");
    for (const Outside& o : outsideContest(c, options.period)) {
      add(o.kind, o.kind == std::string_view("mode") ? o.why + ": the report marks it ??" : o.why);
    }
    if (c.frequencyHz / 1000 > kWidestReportedKHz) {
      add("frequency", "frequency " + std::to_string(c.frequencyHz / 1000) +
                           " kHz overruns the report's five-digit frequency column");
    }
    if (options.checkPartial && !options.checkPartial->knows(c.call)) {
      // A call the file lacks and the log has once is the usual busted call; a call worked
      // again and again is rather one the file has not caught up with.
      if (const auto n = worked.find(c.call); n != worked.end() && n->second == 1) {
        add("scp", "worked once and not in MASTER.SCP: check the call");
      }
    }
  }
  return out;
}

}  // namespace norvel::host
