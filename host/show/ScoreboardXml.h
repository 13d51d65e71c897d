// The running score as online scoreboards take it: a dynamicresults XML document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/play/SummaryText.h"

namespace norvel::host::post {

// What a scoreboard is told at one moment of a live run.
struct ScoreSnapshot {
  std::string contest;    // the contest's name as the scoreboard lists it
  std::string call;       // the own station
  std::string operators;  // the settings' Operators: calls apart by blanks or commas
  std::string category;   // the settings' Category: "SOAB-HP 24", "SO-LP 20", "MO"
  std::vector<BandNumbers> bands;   // the summary's band lines, in its order
  BandNumbers total;                // the summary's Total line
  long long score = 0;
  std::int64_t utcSeconds = 0;      // the moment, in seconds since 1970 UTC
};

// The Cabrillo category values of an entry category.
struct CabrilloClass {
  std::string ops, power, bands, transmitter, assisted, mode;
};

// "SOAB-HP 24" is a single operator on all bands at high power; "SO-LP 20" one on 20 m at
// low power; "MO" a multi-operator station. An entry typed by hand is read the same way
// (QRP, LP, HP, a band in metres); what it does not say takes the usual entry's value.
CabrilloClass cabrilloClass(std::string_view entryCategory);

// "2024-02-17 12:07:59".
std::string utcTimestamp(std::int64_t utcSeconds);

// What makes the bands' sums disagree with the summary's Total line; nothing when they agree.
std::optional<std::string> totalsMismatch(const ScoreSnapshot& snapshot);

// Whether two snapshots tell a scoreboard the same, whatever their moments.
bool sameScore(const ScoreSnapshot& a, const ScoreSnapshot& b);

struct Software {
  std::string name, version;
};

// The document. Its totals are the summary's Total line; the poster sends none whose bands
// disagree with it (totalsMismatch).
std::string scoreboardXml(const ScoreSnapshot& snapshot, const Software& software);

}  // namespace norvel::host::post
