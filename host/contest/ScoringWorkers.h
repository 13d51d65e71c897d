// The entrants of a contest scored through the plug-in on every core: the plug-in keeps one
// state per process, so the run starts copies of its own program as workers, each of which
// loads the plug-in once and scores its share of the entrants one after another. The shares
// go out and the scores come back through pipes; a score is the same whichever worker made it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/log/UtcTime.h"
#include "host/play/EntrantScore.h"

namespace norvel::host {

struct WorkerSettings {
  std::filesystem::path program;  // the workers' program: this one (a test names the built one)
  std::vector<std::string> args;  // what makes it a worker, with the run's settings
  unsigned workers = 0;           // 0: one for each core, never more than the entrants
};

struct ScoredEntrants {
  std::vector<EntrantScore> scores;  // by job
  std::string notes;                 // the data files' notes, once
  std::uint64_t peakBytes = 0;       // the workers' peaks, added up
};

// Every job scored in the contest period from start to end (both in it).
ScoredEntrants scoreEntrants(const std::vector<EntrantJob>& jobs, UtcSeconds start, UtcSeconds end,
                             const WorkerSettings& settings);

// The worker's side: the jobs of input scored one after another, in their period, as its
// answer. Throws std::invalid_argument for input that is no jobs.
std::string scoringWorker(ScoreSettings settings, std::string_view input);

}  // namespace norvel::host
