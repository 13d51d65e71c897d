// QSOs as a run played them, made up for the rate and chart tests: a time, a band and the
// score once each was added, as if asked after every QSO.
#pragma once

#include <string>
#include <vector>

#include "host/show/Rates.h"

namespace norvel::host::testing {

struct Logged {
  UtcSeconds time = 0;
  std::string band;
  long long score = 0;
  int callStatus = kOrdinaryQso;
};

// The Qsos point into the Logged list, which must outlive them.
struct PlayedQsos {
  std::vector<Qso> qsos;
  std::vector<ScoreAfter> scores;
};

inline PlayedQsos played(const std::vector<Logged>& logged) {
  PlayedQsos p;
  for (const Logged& l : logged) {
    Qso q;
    q.time = {25569.0 + static_cast<double>(l.time) / 86400.0, kOleDateValid};
    q.band = l.band;
    q.callStatus = l.callStatus;
    p.scores.push_back({p.qsos.size(), static_cast<int>(l.score)});
    p.qsos.push_back(q);
  }
  return p;
}

inline rates::RateReport ratesOf(const std::vector<Logged>& logged, const rates::RateOptions& options = {}) {
  const PlayedQsos p = played(logged);
  return rates::computeRates(p.qsos, p.scores, options);
}

}  // namespace norvel::host::testing
