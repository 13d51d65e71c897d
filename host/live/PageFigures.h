// What the score page shows of a live run's QSOs as played, besides the summary: the last
// QSOs with what each was worth, the bands the last one's country still lacks, the rates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "host/live/LiveRates.h"
#include "host/log/QsoList.h"
#include "host/play/ScoringRun.h"
#include "host/show/ScorePage.h"

namespace norvel::host::follow {

inline constexpr std::size_t kRecentQsos = 10;

// Whether the page needs the score after this place of places played: after each of the
// last QSOs and the one before them, so that each one's gain is known.
bool scoreForRecent(std::size_t place, std::size_t places);

// The QSOs of order as played; played.scores in the order played. Work per call does not
// grow with the log.
serve::PlayedFigures playedFigures(const QsoList& qsos, std::span<const std::uint32_t> order, const Played& played,
                                   const LiveRates& rates, const MissingBands& missing);

}  // namespace norvel::host::follow
