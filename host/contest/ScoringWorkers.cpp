/*
 * Spreads the entrants over worker processes and gathers their scores. The constructor starts one
 * thread for each share; the thread starts a worker, sends its jobs and waits for the kept QSOs,
 * which finish() hands to all threads at once before it joins them and merges their answers.
 * scoringWorker is the other end, run inside the worker process. An entrant whose score does not
 * come back gets an error text instead.
 */
#include "host/contest/ScoringWorkers.h"

#include <algorithm>
#include <exception>
#include <numeric>

#include "host/contest/WorkerProtocol.h"
#include "host/os/WorkerProcess.h"

namespace norvel::host {
namespace {

// Each job to a worker, the longest logs first each to the least loaded worker: the shares
// end at about the same time.
std::vector<std::vector<std::uint32_t>> split(const std::vector<EntrantJob>& jobs, unsigned workers) {
  // Jobs of 100, 60 and 50 QSOs on two workers: 100 goes to the first, 60 to the second, and 50 to
  // the second too, as its load of 61 is below 101.
  std::vector<std::uint32_t> order(jobs.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return jobs[a].qsos > jobs[b].qsos; });
  std::vector<std::vector<std::uint32_t>> out(workers);
  std::vector<std::uint64_t> load(workers, 0);
  for (const std::uint32_t job : order) {
    const auto least = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    out[least].push_back(job);
    // The added 1 gives even an entrant without QSOs some weight, so such jobs spread out as well.
    load[least] += jobs[job].qsos + 1;
  }
  return out;
}

unsigned workerCount(std::size_t jobs, unsigned asked) {
  // hardware_concurrency may return 0 when the count is unknown.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(jobs, asked != 0 ? asked : cores)));
}

}  // namespace

// Written by its own thread only and read by finish() after the join, so it needs no lock.
struct ScoringWorkers::Share {
  Jobs jobs;
  WorkerAnswer answer;
};

ScoringWorkers::ScoringWorkers(const std::vector<EntrantJob>& jobs, const ContestPeriod& period,
                               const WorkerSettings& settings)
    : jobs_(jobs.size()) {
  if (jobs.empty()) return;
  // A shared future, because every thread waits for the same one value.
  const std::shared_future<const std::vector<std::string>*> ready = kept_.get_future().share();
  for (const auto& part : split(jobs, workerCount(jobs.size(), settings.workers))) {
    auto share = std::make_unique<Share>();
    share->jobs = {period, {}};
    for (const std::uint32_t job : part) share->jobs.jobs.push_back({job, jobs[job]});
    shares_.push_back(std::move(share));
  }
  for (auto& owned : shares_) {
    running_.emplace_back([ready, share = owned.get(), program = settings.program, args = settings.args] {
      std::string failure;
      try {
        WorkerProcess worker(program, args);
        // Sent before the wait below, so the worker can play the whole logs while the matching
        // still runs. A failed send is only remembered, and told if the worker's end gives no
        // reason of its own.
        const std::string unsent = worker.send(jobsText(share->jobs));
        // Nothing kept: the run ended before its matching did, and the worker with it.
        const std::vector<std::string>* kept = ready.get();
        if (!kept) return;
        KeptQsos ofShare;
        // Indexed by job number, so kept must hold an entry for each job.
        for (const NumberedJob& j : share->jobs.jobs) ofShare[j.entrant] = (*kept)[j.entrant];
        const WorkerEnd end = worker.finish(keptText(ofShare));
        share->answer = readAnswer(end.output);
        if (!share->answer.complete) {
          failure = "its worker ended before it was scored (exit status " + std::to_string(end.status) + ")";
          if (const std::string& why = end.failure.empty() ? unsent : end.failure; !why.empty()) failure += ": " + why;
        }
      } catch (const std::exception& e) {
        failure = std::string("no worker to score it: ") + e.what();
      }
      // Scores that did arrive stand, even from a worker that broke off; only the missing ones get
      // the error.
      for (const NumberedJob& j : share->jobs.jobs)
        if (!share->answer.scores.contains(j.entrant))
          share->answer.scores[j.entrant].error = failure.empty() ? "its worker left it out" : failure;
    });
  }
}

// Without a value the threads would wait for ever and their join would never return. After
// finish() the promise is already kept, and setting it again would throw.
ScoringWorkers::~ScoringWorkers() {
  if (!finished_) kept_.set_value(nullptr);
}

// May be called once only. The threads read kept through a pointer, which stays good because they
// are joined before this returns.
ScoredEntrants ScoringWorkers::finish(const std::vector<std::string>& kept) {
  finished_ = true;
  kept_.set_value(&kept);
  for (auto& t : running_) t.join();
  ScoredEntrants scored;
  scored.scores.resize(jobs_);
  for (auto& share : shares_) {
    for (auto& [job, score] : share->answer.scores) scored.scores[job] = std::move(score);
    // The first share with notes speaks for all, so the same notes are not repeated for each
    // worker.
    if (scored.notes.empty()) scored.notes = share->answer.notes;
    scored.peakBytes += share->answer.peakBytes;
  }
  return scored;
}

std::string scoringWorker(ScoreSettings settings, StandardInput& input) {
  std::string out;
  const Jobs jobs = readJobs(input.until(kJobsEnd));
  settings.period = jobs.period;
  std::string notes, failure;
  std::unique_ptr<EntrantScoring> scoring;
  // A failure to set up the scoring becomes each entrant's error, so the answer is still complete.
  try {
    scoring = std::make_unique<EntrantScoring>(settings, notes);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  std::vector<EntrantScoring::Prepared> prepared;
  // Prepared before the rest of the input is read, since that read waits for the matching to end.
  // The entries stay in step with jobs.jobs.
  if (scoring)
    for (const NumberedJob& j : jobs.jobs) prepared.push_back(scoring->prepare(j.job));
  const KeptQsos kept = readKept(input.rest());
  appendNotes(out, notes);
  for (std::size_t i = 0; i < jobs.jobs.size(); ++i) {
    const std::uint32_t entrant = jobs.jobs[i].entrant;
    EntrantScore score;
    if (!scoring) {
      score.error = failure;
    } else if (const auto k = kept.find(entrant); k == kept.end()) {
      score.error = "the check kept none of its QSOs";
    } else {
      score = scoring->finish(std::move(prepared[i]), k->second);
    }
    appendScore(out, entrant, score);
  }
  // Must come last, as it also writes the line that marks the answer complete.
  appendPeak(out, peakResidentBytes());
  return out;
}

}  // namespace norvel::host
