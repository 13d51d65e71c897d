#include "host/play/ContestChecks.h"

#include <algorithm>
#include <array>
#include <functional>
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

FirstQso firstQso(const Qso& q) {
  return {q.record, q.offset, utcDateMinute(utcSecondsFromDayCount(q.time.dayCount))};
}

}  // namespace

bool isReportedMode(std::string_view mode) {
  static constexpr std::array<std::string_view, 4> kModes{"BPSK31", "BPSK63", "BPSK62", "BPSK125"};
  return std::find(kModes.begin(), kModes.end(), mode) != kModes.end();
}

bool isContestBand(std::string_view band) {
  static constexpr std::array<std::string_view, 6> kBands{"160", "80", "40", "20", "15", "10"};
  return std::find(kBands.begin(), kBands.end(), band) != kBands.end();
}

std::vector<Outside> outsideContest(const Qso& q, const ContestPeriod& period) {
  std::vector<Outside> out;
  if (!isContestBand(q.band)) out.push_back({"band", "band " + std::string(q.band) + " is not a band of the contest"});
  // PSK that names no submode is PSK all the same; the mapping notes what the report makes of it.
  if (!isReportedMode(q.mode) && !equalsIgnoringAsciiCase(q.mode, "PSK")) {
    out.push_back({"mode", "mode " + (q.mode.empty() ? std::string("(none)") : std::string(q.mode)) + " is not PSK"});
  }
  const bool early = period.start && q.time.dayCount < period.start->dayCount;
  const bool late = period.end && q.time.dayCount > period.end->dayCount;
  if (early || late) out.push_back({"period", std::string("outside the contest period (") + (early ? "before" : "after") + " it)"});
  return out;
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
    if (!c.exchangeValid) add("exchange", "exchange \"" + std::string(c.rcvdExchange) + "\" rejected");
    if (c.country.empty()) add("no-country", "no country for this callsign");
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
