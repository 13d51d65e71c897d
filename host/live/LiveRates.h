// The score window of a live run, kept up QSO by QSO: the figures of the rate, "now" and
// projection lines, and the bands each country is still missing on, with work per QSO
// that does not grow with the log (the final figures are still computed over it whole).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/log/QsoList.h"
#include "host/show/Rates.h"
#include "host/play/ScoringRun.h"

namespace norvel::host::follow {

class LiveRates {
 public:
  explicit LiveRates(rates::RateOptions options = {}) : options_(options) {}

  // The QSOs as played, each taking the score asked at or after it, as computeRates has them.
  void rebuild(const PlayedList& played, std::span<const ScoreAfter> scores);
  // One more QSO as played, and the score after it.
  void add(const Qso& q, long long scoreAfter);

  // What computeRates gives for the same QSOs in the figures that rateLine, nowLine and
  // projectionLine print; the hour table, the bands and the other figures are left empty.
  rates::RateReport report() const;

 private:
  struct Timed {
    UtcSeconds time = 0;
    long long score = 0;
  };
  // QSOs in [from, to].
  int between(UtcSeconds from, UtcSeconds to) const;
  rates::Projection projection(const rates::RateReport& report) const;

  rates::RateOptions options_;
  std::vector<Timed> timed_;  // the QSOs but duplicates, by time, those of one time as played
  int best60_ = 0;
  std::int64_t offSeconds_ = 0;
  long long finalScore_ = 0;
};

// For each country with a multiplier worked, the contest bands worked; a QSO's line says
// the bands its country is still missing on.
class MissingBands {
 public:
  void clear() { worked_.clear(); }
  void add(const Qso& q);
  // "still to work for I: 160 15", "I worked on every contest band", or nothing for a
  // country with no multiplier yet.
  std::string line(std::string_view country) const;
  // The contest bands the country is still missing on, longest wavelength first; nothing
  // for a country with no multiplier yet.
  std::optional<std::vector<std::string>> missingOn(std::string_view country) const;

 private:
  std::map<std::string, std::set<std::string>, std::less<>> worked_;
};

}  // namespace norvel::host::follow
