// The lines a live run prints: one per QSO the logger added, and the answer to a call the
// operator typed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/StatsApi.h"
#include "host/log/QsoList.h"
#include "host/log/country/CountryFile.h"
#include "host/play/ScoringRun.h"

namespace norvel::host {

// "(+5)", "(-2)": what a QSO or a rescore changed.
std::string signedChange(long long change);

// "14:07 IK2WTV 20: new multiplier, score 961 (+5)"
std::string qsoLine(const Qso& q, long long score, long long change);

// The score after each place, where it was asked for, as a lookup.
std::vector<std::optional<int>> scoresByPlace(const std::vector<ScoreAfter>& scores, std::size_t places);

// What the run knows beside the plug-in's answers: the own station, for the points; and for
// a call without a country, which the plug-in answers as ordinary whatever it holds,
// whether the call is held on a band and whether the QSOs without a country have their
// multiplier there.
struct PlayedKnown {
  const OwnStation* own = nullptr;  // none before a QSO was scored
  std::function<bool(std::string_view call, std::string_view band)> held = {};
  std::function<bool(std::string_view band)> withoutCountryOn = {};
};

// A typed line, a call and maybe a band ("DL1ABC 20", "dl1abc 20m"), answered as the logging
// host asks while a QSO is typed: on that band or on every contest band; on a band outside
// the contest, with what it would be worth on the contest's bands. Empty for a blank line.
std::string typedCallAnswer(const StatsEntryPoints& api, const CountryFile* countries, std::string_view line,
                            const PlayedKnown& known = {});

}  // namespace norvel::host
