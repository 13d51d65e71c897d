#include "host/live/LiveLines.h"

#include "host/log/UtcTime.h"
#include "host/play/ContestChecks.h"
#include "loader/HostCalls.h"
#include "host/play/ContestRules.h"
#include "text/Quantity.h"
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

// "new multiplier, 2 points and a multiplier", "duplicate, nothing"; without the points
// when the own station is not known yet.
std::string worthText(int status, std::optional<int> points) {
  std::string text(callStatusText(status));
  if (status == kDuplicate) return text + ", nothing";
  if (points) text += ", " + quantity(*points, "point");
  if (status == kNewMultiplier) text += points ? " and a multiplier" : ", a multiplier";
  return text;
}

// "160", "160 and 80", "20, 15 and 10".
std::string bandsListed(const std::vector<std::string>& bands) {
  std::string text;
  for (std::size_t i = 0; i < bands.size(); ++i) text += (i == 0 ? "" : i + 1 == bands.size() ? " and " : ", ") + bands[i];
  return text;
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

std::string typedCallAnswer(const StatsEntryPoints& api, const CountryFile* countries, std::string_view line,
                            const PlayedKnown& known) {
  std::string_view rest = trimmed(line, kWhiteSpace);
  if (rest.empty()) return {};
  const std::size_t blank = rest.find_first_of(kWhiteSpace);
  const std::string call = asciiUpper(rest.substr(0, blank));
  const std::string_view typedBand =
      blank == std::string_view::npos ? std::string_view() : trimmed(rest.substr(blank), kWhiteSpace);
  const Country* country = countries ? countries->lookup(call) : nullptr;
  const std::string prefix = country ? country->prefix : "";
  const auto statusOn = [&](const std::string& band) {
    const int status = checkCall(api, {call.c_str(), prefix.c_str(), band.c_str(), band.c_str()});
    if (!prefix.empty() || status == kDuplicate) return status;
    if (known.held && known.held(call, band)) return static_cast<int>(kDuplicate);
    return known.withoutCountryOn && !known.withoutCountryOn(band) ? static_cast<int>(kNewMultiplier) : status;
  };
  std::string said = call + (country ? " is " + country->prefix + ", " + country->continent : " is in no country") + ":";
  const std::string band(bandOfTyped(typedBand));
  if (!typedBand.empty() && isContestBand(band)) return said + " " + band + " " + std::string(callStatusText(statusOn(band))) + "\n";
  if (typedBand.empty()) {
    for (std::size_t i = 0; i < std::size(kContestBands); ++i) {
      const std::string contestBand(kContestBands[i]);
      said += (i == 0 ? " " : ", ") + contestBand + " " + std::string(callStatusText(statusOn(contestBand)));
    }
    return said + "\n";
  }
  // Off the contest's bands: what it would be worth on them, bands alike said together.
  std::optional<int> points;
  if (known.own) {
    points = rules::pointsFor(
        rules::whereIs(prefix, country ? country->continent : "", known.own->country, known.own->continent));
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> worth;  // what, on which bands
  for (const std::string_view contestBand : kContestBands) {
    const std::string what = worthText(statusOn(std::string(contestBand)), points);
    if (worth.empty() || worth.back().first != what) worth.push_back({what, {}});
    worth.back().second.emplace_back(contestBand);
  }
  said += " " + band + " is not a band of the contest, where it scores nothing; on the contest's bands:";
  for (std::size_t i = 0; i < worth.size(); ++i) said += (i == 0 ? " " : "; ") + bandsListed(worth[i].second) + " " + worth[i].first;
  return said + "\n";
}

}  // namespace norvel::host
