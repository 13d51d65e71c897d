// The pairs of QSOs, tier by tier over all logs at once: exact, busted call, wrong band,
// out of the window. A QSO taken in one tier is out of the later ones.
#pragma once

#include <cstdint>
#include <vector>

#include "host/cross/IndexedContest.h"

namespace norvel::cross {

enum class Tier : std::uint8_t { Free, Exact, Bust, BustPartner, Band, Time };

struct Matches {
  std::vector<std::uint32_t> partner;  // kNoQso while free
  std::vector<Tier> tier;              // Bust on the side that logged the wrong call
};

Matches matchTiers(const IndexedContest& contest, const CrossOptions& options);

}  // namespace norvel::cross
