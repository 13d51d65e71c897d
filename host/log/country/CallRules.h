// How contest loggers read a call for its country: a portable part in front or behind, the
// operating suffixes that say nothing of where, a single digit that moves the call area, and
// the USA calls in the Guantanamo Bay block.
#pragma once

#include <string>
#include <string_view>

namespace norvel::host {

// Where the country of a call with a '/' (in capitals) is looked for.
struct PortableLookup {
  enum class Look { kNowhere, kExactThenPrefix, kPrefix };
  Look look = Look::kNowhere;  // kNowhere: at sea or in the air (/MM, /AM), or no form a logger reads
  std::string call;
};
// A prefix in front (DL/UA3XYZ) or behind (UA3XYZ/DL) wins, whichever part is shorter; /P,
// /M, /A, /QRP and /LH are dropped; a single digit behind changes the call area (UA3XYZ/9
// is looked for as UA9XYZ).
PortableLookup portableLookup(std::string_view call);

// KG4 followed by anything but two letters: a USA call in the Guantanamo block, found by
// its first two characters.
bool isKg4UsaCall(std::string_view call);

}  // namespace norvel::host
