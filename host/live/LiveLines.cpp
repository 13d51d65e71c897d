#include "host/live/LiveLines.h"

#include "host/log/UtcTime.h"
#include "host/play/ContestChecks.h"
#include "loader/HostCalls.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

// What CheckCall0's answer means, as the operator reads it.
std::string_view callStatusText(int status) {
  switch (status) {
    case kDuplicate: return "duplicate";
    case kOrdinaryQso: return "ordinary QSO";
    case kNewMultiplier: return "new multiplier";
    case kOtherBand: return "other band";
    default: return "no answer";
  }
}

// "20m" as the summary names the band: "20".
std::string_view bandOfTyped(std::string_view typed) {
  const std::size_t unit = typed.find_last_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  return typed.substr(0, unit == std::string_view::npos ? 0 : unit + 1);
}

}  // namespace

std::string signedChange(long long change) { return (change < 0 ? "(" : "(+") + std::to_string(change) + ")"; }

std::string qsoLine(const Qso& q, long long score, long long change) {
  std::string said;
  const auto say = [&said](const char* what) { said += (said.empty() ? "" : ", ") + std::string(what); };
  if (q.callStatus == kDuplicate) say("duplicate");
  if (q.callStatus == kNewMultiplier) say("new multiplier");
  if (!q.exchangeValid) say("exchange rejected");
  if (q.country.empty() && q.callStatus != kDuplicate) say("no country");
  if (said.empty()) say("ok");
  return utcTimeMinute(utcSecondsFromDayCount(q.time.dayCount)) + " " + std::string(q.call) + " " +
         std::string(q.band) + ": " + said + ", score " + std::to_string(score) + " " + signedChange(change) + "\n";
}

std::vector<std::optional<int>> scoresByPlace(const std::vector<ScoreAfter>& scores, std::size_t places) {
  std::vector<std::optional<int>> byPlace(places);
  for (const ScoreAfter& s : scores) byPlace[s.place] = s.score;
  return byPlace;
}

std::string typedCallAnswer(const StatsEntryPoints& api, const CountryFile* countries, std::string_view line) {
  std::string_view rest = trimmed(line, kWhiteSpace);
  if (rest.empty()) return {};
  const std::size_t blank = rest.find_first_of(kWhiteSpace);
  const std::string call = asciiUpper(rest.substr(0, blank));
  const std::string_view typedBand =
      blank == std::string_view::npos ? std::string_view() : trimmed(rest.substr(blank), kWhiteSpace);
  const Country* country = countries ? countries->lookup(call) : nullptr;
  const std::string prefix = country ? country->prefix : "";
  std::string said = call + (country ? " is " + country->prefix + ", " + country->continent : " is in no country") + ":";
  std::vector<std::string_view> bands;
  if (typedBand.empty()) {
    bands.assign(std::begin(kContestBands), std::end(kContestBands));
  } else {
    bands.push_back(bandOfTyped(typedBand));
  }
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const std::string band(bands[i]);
    const int status = checkCall(api, {call.c_str(), prefix.c_str(), band.c_str(), band.c_str()});
    said += (i == 0 ? " " : ", ") + band + " " + std::string(callStatusText(status));
  }
  return said + "\n";
}

}  // namespace norvel::host
