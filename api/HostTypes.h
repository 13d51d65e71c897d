// The data the host and the plug-in hand each other, laid out as the host lays it out: the
// date record, the text type and CheckCall0's answers. Every layer on either side of the
// boundary may include it, so it includes nothing of this project.
#pragma once

#include <cstdint>

// The host's date-time record, passed by pointer and copied whole: a day count since
// midnight of 30 December 1899 (the fraction is the time of day) and a status.
#pragma pack(push, 4)
struct COleDateTime {
  double dayCount;
  std::int32_t status;
};
#pragma pack(pop)
static_assert(sizeof(COleDateTime) == 12, "the host's date record is 12 bytes");

enum OleDateStatus : std::int32_t { kOleDateValid = 0, kOleDateInvalid = 1, kOleDateNull = 2 };

namespace stats_api {

using Text = const char*;
using Date = COleDateTime*;

}  // namespace stats_api

namespace norvel {

// What stands for a date the host did not give.
inline constexpr COleDateTime kNullDate{0.0, kOleDateNull};

// What CheckCall0 answers for a callsign on a band.
enum CallStatus : int {
  kDuplicate = 0,      // the callsign is stored on this band already
  kOrdinaryQso = 1,    // counts, but brings no new multiplier (or the country is unknown)
  kNewMultiplier = 2,  // the first QSO with this country on this band
  kOtherBand = 4,      // the band and the comparison band differ
};

}  // namespace norvel
