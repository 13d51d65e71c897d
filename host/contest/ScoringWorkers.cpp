#include "host/contest/ScoringWorkers.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <thread>

#include "host/contest/WorkerProtocol.h"
#include "host/os/WorkerProcess.h"

namespace norvel::host {
namespace {

// Each job to a worker, the longest logs first each to the least loaded worker: the shares
// end at about the same time.
std::vector<std::vector<std::uint32_t>> shares(const std::vector<EntrantJob>& jobs, unsigned workers) {
  std::vector<std::uint32_t> order(jobs.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return jobs[a].kept.size() > jobs[b].kept.size(); });
  std::vector<std::vector<std::uint32_t>> out(workers);
  std::vector<std::uint64_t> load(workers, 0);
  for (const std::uint32_t job : order) {
    const auto least = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    out[least].push_back(job);
    load[least] += jobs[job].kept.size() + 1;
  }
  return out;
}

unsigned workerCount(std::size_t jobs, unsigned asked) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(jobs, asked != 0 ? asked : cores)));
}

WorkerAnswer runWorker(const WorkerSettings& settings, const Jobs& share) {
  WorkerAnswer answer;
  std::string failure;
  try {
    WorkerProcess worker(settings.program, settings.args);
    const WorkerEnd end = worker.finish(jobsText(share));
    answer = readAnswer(end.output);
    if (!answer.complete)
      failure = "its worker ended before it was scored (exit status " + std::to_string(end.status) + ")" +
                (end.failure.empty() ? "" : ": " + end.failure);
  } catch (const std::exception& e) {
    failure = std::string("no worker to score it: ") + e.what();
  }
  for (const NumberedJob& j : share.jobs)
    if (!answer.scores.contains(j.entrant)) answer.scores[j.entrant].error = failure.empty() ? "its worker left it out" : failure;
  return answer;
}

// The host's date of a moment, as the command line would give it.
COleDateTime hostDateOf(UtcSeconds t) { return isoDateTime(utcDateSecond(t)); }

}  // namespace

ScoredEntrants scoreEntrants(const std::vector<EntrantJob>& jobs, UtcSeconds start, UtcSeconds end,
                             const WorkerSettings& settings) {
  ScoredEntrants scored;
  scored.scores.resize(jobs.size());
  if (jobs.empty()) return scored;
  const auto split = shares(jobs, workerCount(jobs.size(), settings.workers));
  std::vector<WorkerAnswer> answers(split.size());
  std::vector<std::thread> running;
  for (std::size_t w = 0; w < split.size(); ++w) {
    running.emplace_back([&, w] {
      Jobs share{start, end, {}};
      for (const std::uint32_t job : split[w]) share.jobs.push_back({job, jobs[job]});
      answers[w] = runWorker(settings, share);
    });
  }
  for (auto& t : running) t.join();
  for (WorkerAnswer& answer : answers) {
    for (auto& [job, score] : answer.scores) scored.scores[job] = std::move(score);
    if (scored.notes.empty()) scored.notes = answer.notes;
    scored.peakBytes += answer.peakBytes;
  }
  return scored;
}

std::string scoringWorker(ScoreSettings settings, std::string_view input) {
  std::string out;
  const Jobs jobs = readJobs(input);
  settings.period = {hostDateOf(jobs.start), hostDateOf(jobs.end)};
  std::string notes, failure;
  std::unique_ptr<EntrantScoring> scoring;
  try {
    scoring = std::make_unique<EntrantScoring>(settings, notes);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  appendNotes(out, notes);
  for (const NumberedJob& j : jobs.jobs) {
    EntrantScore score;
    if (scoring) {
      score = scoring->score(j.job);
    } else {
      score.error = failure;
    }
    appendScore(out, j.entrant, score);
  }
  appendPeak(out, peakResidentBytes());
  return out;
}

}  // namespace norvel::host
