#include "host/output/ContestChecks.h"

#include <algorithm>
#include <array>

namespace norvel::host {
namespace {

// The report writes the frequency in kHz in a column of five digits.
constexpr unsigned kWidestReportedKHz = 99999;

}  // namespace

bool isReportedMode(std::string_view mode) {
  static constexpr std::array<std::string_view, 4> kModes{"BPSK31", "BPSK63", "BPSK62", "BPSK125"};
  return std::find(kModes.begin(), kModes.end(), mode) != kModes.end();
}

bool isContestBand(std::string_view band) {
  static constexpr std::array<std::string_view, 6> kBands{"160", "80", "40", "20", "15", "10"};
  return std::find(kBands.begin(), kBands.end(), band) != kBands.end();
}

Findings qsoFindings(std::span<const Qso> played, const ContestCheckOptions& options) {
  Findings out;
  for (const Qso& c : played) {
    const auto add = [&](const char* kind, const std::string& text) {
      out.push_back({c.record, c.offset, kind, std::string(c.call) + " on " + std::string(c.band) + ": " + text});
    };
    if (c.callStatus == kDuplicate) add("duplicate", "duplicate");
    if (c.callStatus == kNewMultiplier) add("new-multiplier", "new multiplier " + std::string(c.country));
    if (!c.exchangeValid) add("exchange", "exchange \"" + std::string(c.rcvdExchange) + "\" rejected");
    if (c.country.empty()) add("no-country", "no country for this callsign");
    if (!isReportedMode(c.mode)) {
      add("mode", "mode " + (c.mode.empty() ? std::string("(none)") : std::string(c.mode)) + " is not PSK: the report marks it ??");
    }
    if (!isContestBand(c.band)) add("band", "band " + std::string(c.band) + " is not a band of the contest");
    if (c.frequencyHz / 1000 > kWidestReportedKHz) {
      add("frequency", "frequency " + std::to_string(c.frequencyHz / 1000) +
                           " kHz overruns the report's five-digit frequency column");
    }
    const bool early = options.start && c.time.dayCount < options.start->dayCount;
    const bool late = options.end && c.time.dayCount > options.end->dayCount;
    if (early || late) add("period", std::string("outside the contest period (") + (early ? "before" : "after") + " it)");
    if (options.checkPartial && !options.checkPartial->knows(c.call)) {
      add("scp", "not in MASTER.SCP: check the call");
    }
  }
  return out;
}

}  // namespace norvel::host
