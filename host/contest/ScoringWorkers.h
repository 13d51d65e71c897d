// The entrants of a contest scored through the plug-in on every core: the plug-in keeps one
// state per process, so the run starts copies of its own program as workers, each of which
// loads the plug-in once and scores its share of the entrants one after another. A worker
// reads its logs and plays each whole while the run matches the contest; then it plays the
// QSOs the check kept. The shares go out and the scores come back through pipes; a score is
// the same whichever worker made it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/play/ContestChecks.h"
#include "host/os/WorkerProcess.h"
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

class ScoringWorkers {
 public:
  // Starts the workers on the jobs, each scored in the contest period.
  ScoringWorkers(const std::vector<EntrantJob>& jobs, const ContestPeriod& period, const WorkerSettings& settings);
  // Workers not finished are ended.
  ~ScoringWorkers();
  ScoringWorkers(const ScoringWorkers&) = delete;
  ScoringWorkers& operator=(const ScoringWorkers&) = delete;

  // kept: by job, '1' for each QSO kept and '0' for each removed, in the order of its list.
  // Waits for every worker's scores.
  ScoredEntrants finish(const std::vector<std::string>& kept);

 private:
  struct Share;
  std::vector<std::unique_ptr<Share>> shares_;
  // Joined after the promise is kept or broken (members go in the reverse order).
  std::vector<std::jthread> running_;
  std::promise<const std::vector<std::string>*> kept_;
  std::size_t jobs_ = 0;
  bool finished_ = false;
};

// The worker's side: the jobs of its input read and played whole, then their kept QSOs, each
// in their period; its answer. Throws std::invalid_argument for input that is no jobs.
std::string scoringWorker(ScoreSettings settings, StandardInput& input);

}  // namespace norvel::host
