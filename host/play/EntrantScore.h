// An entrant of a contest's cross-check played through the plug-in as a plain run plays a
// log: the whole log, which is what the plug-in would claim for it, then the QSOs the check
// kept. The plug-in keeps one state per process, so one process scores its entrants one
// after another, each from its own reset.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/play/ScoreLog.h"
#include "host/play/SummaryText.h"

namespace norvel::host {

// What a worker is given of an entrant: its file as the check read it.
struct EntrantJob {
  std::string path;  // absolute, UTF-8
  std::string call;  // the entrant's own call
  std::uint64_t size = 0, fingerprint = 0;  // of the file's bytes (fileFingerprint)
  std::uint32_t qsos = 0;  // as many as the check read
};

struct EntrantScore {
  std::optional<SummaryNumbers> whole, checked;  // the plug-in's numbers of either play
  // Kept QSOs the contest does not count (band, mode, period), left out of the checked play.
  std::uint32_t notCounted = 0;
  std::string error;  // why the entrant could not be scored; empty when it was
};

class EntrantScoring {
 public:
  // The country file and the plug-in loaded once, the plug-in working in a scratch folder
  // (each result saves the claim). Notes of the data files are added to notes. Throws what
  // loading them throws.
  EntrantScoring(const ScoreSettings& settings, std::string& notes);
  ~EntrantScoring();
  EntrantScoring(const EntrantScoring&) = delete;
  EntrantScoring& operator=(const EntrantScoring&) = delete;

  // An entrant read and its whole log played, while the check is still matching; what its
  // kept QSOs are played from. Never throws: what goes wrong is the score's error.
  struct Prepared {
    ReadForPlay read;
    EntrantScore score;
  };
  Prepared prepare(const EntrantJob& job);
  // Then its kept QSOs played: kept holds '1' for a QSO kept, '0' for one removed, one for
  // each QSO in the order of its list. Never throws.
  EntrantScore finish(Prepared&& prepared, std::string_view kept);

 private:
  struct Loaded;
  std::unique_ptr<Loaded> loaded_;
};

// What a penalty of penalty times the checked play's mean QSO points costs for each of the
// penalized QSOs, rounded to whole points.
long long penaltyPoints(const SummaryNumbers& checked, std::uint32_t penalized, unsigned penalty);

// The contest the plug-in scores, as its summary names it ("NORVEL WW DX CONTEST"). Throws
// what loading it throws.
std::string pluginContest(const std::string& pluginPath);

}  // namespace norvel::host
