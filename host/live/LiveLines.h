// The lines a live run prints: one per QSO the logger added, and the answer to a call the
// operator typed.
#pragma once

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

// A typed line, a call and maybe a band ("DL1ABC 20", "dl1abc 20m"), answered as the logging
// host asks while a QSO is typed: on that band or on every contest band. Empty for a blank
// line.
std::string typedCallAnswer(const StatsEntryPoints& api, const CountryFile* countries, std::string_view line);

}  // namespace norvel::host
