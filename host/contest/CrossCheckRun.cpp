#include "host/contest/CrossCheckRun.h"

#include <cmath>
#include <stdexcept>

#include "host/contest/ContestFiles.h"
#include "host/contest/ContestOutputs.h"
#include "host/cross/Parallel.h"
#include "host/os/Console.h"
#include "host/os/Utf8Path.h"
#include "host/show/ContestTables.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

// At most this many lines of one kind on standard error; the rest are counted.
constexpr std::size_t kSaidLines = 200;

void say(std::string& err, const std::vector<std::string>& lines, const char* more) {
  for (std::size_t i = 0; i < lines.size() && i < kSaidLines; ++i) err += "norvel-host: " + lines[i] + "\n";
  if (lines.size() > kSaidLines) err += "norvel-host: and " + std::to_string(lines.size() - kSaidLines) + " more " + more + "\n";
}

// The entrants read, the files that gave none left out in their order.
std::vector<EntrantRead> readEntrants(const CrossSettings& s, CheckedContest& c) {
  const ContestFiles files = contestFiles(s.paths);
  c.leftOut = files.leftOut;
  std::vector<EntrantRead> read(files.files.size());
  cross::forEachItem(files.files.size(), s.cross.threads,
                     [&](unsigned, std::size_t i) { read[i] = readEntrant(files.files[i], s.strict); }, 4);
  std::vector<EntrantRead> logs;
  for (EntrantRead& r : read) {
    if (r.leftOut) {
      c.leftOut.push_back({r.entrant.file, *r.leftOut});
    } else {
      logs.push_back(std::move(r));
    }
  }
  EntrantChoice choice = s.choice;
  choice.contest = c.contest;
  return chooseEntrants(std::move(logs), choice, c.leftOut, c.notes);
}

// chosen's logs and entrants have moved into c; their files' sizes and fingerprints stay.
std::vector<EntrantJob> jobsOf(const std::vector<EntrantRead>& chosen, const CheckedContest& c) {
  std::vector<EntrantJob> jobs;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    EntrantJob job;
    std::error_code error;
    const fs::path file = utf8Path(c.entrants[i].file);
    const fs::path absolute = fs::absolute(file, error);
    job.path = utf8Text(error ? file : absolute);
    job.call = c.entrants[i].call;
    job.size = chosen[i].size;
    job.fingerprint = chosen[i].fingerprint;
    for (const cross::QsoVerdict& v : c.result.logs[i].qsos) job.kept += v.kept ? '1' : '0';
    jobs.push_back(std::move(job));
  }
  return jobs;
}

void takeScores(ScoredEntrants& scored, CheckedContest& c, std::vector<std::string>& failed) {
  for (std::size_t i = 0; i < c.entrants.size(); ++i) {
    Entrant& e = c.entrants[i];
    e.score = std::move(scored.scores[i]);
    if (!e.score.error.empty() || !e.score.checked) {
      failed.push_back(e.file + ": " + e.call + " not scored: " + e.score.error);
      continue;
    }
    e.penaltyPoints = penaltyPoints(*e.score.checked, c.result.logs[i].penalized, c.options.credit.penalty);
    e.checkedScore = std::max<long long>(0, e.score.checked->score - e.penaltyPoints);
  }
}

}  // namespace

int runCrossCheck(const CrossSettings& s, std::string& out, std::string& err) {
  CheckedContest c;
  c.contest = pluginContest(s.pluginPath);
  c.options = s.cross;
  c.bandNames = entrantBandNames();
  std::vector<EntrantRead> chosen = readEntrants(s, c);
  std::vector<std::string> leftOut;
  for (const LeftOut& l : c.leftOut) leftOut.push_back(l.file + ": left out: " + l.why);
  say(err, leftOut, "files left out");
  say(err, c.notes, "calls of two logs");
  if (chosen.empty()) throw std::runtime_error("no log of " + c.contest + " to check");
  for (EntrantRead& r : chosen) {
    c.logs.push_back(std::move(r.log));
    c.entrants.push_back(std::move(r.entrant));
  }
  const Period period = contestPeriod(c.logs, s.start, s.end);
  c.start = period.start;
  c.end = period.end;
  c.result = cross::crossCheck(c.logs, c.options);
  if (!c.result.error.empty()) throw std::runtime_error("the cross-check: " + c.result.error);

  ScoredEntrants scored = scoreEntrants(jobsOf(chosen, c), c.start, c.end, s.workers);
  err += scored.notes;
  std::vector<std::string> failed;
  takeScores(scored, c, failed);
  say(err, failed, "entrants not scored");
  out = contestSummary(c);
  if (s.outputDir.empty()) return failed.empty() ? kExitOk : kExitFailed;
  const std::vector<std::string> unwritten = writeContestOutputs(c, utf8Path(s.outputDir), s.cross.threads);
  say(err, unwritten, "files not written");
  const std::size_t files = c.entrants.size() + 4 - unwritten.size();
  out += "Written to " + s.outputDir + ": " + std::to_string(files) + " files (results.txt, .csv, .json, qsos.json and " +
         "a report for each entrant)\n";
  return failed.empty() && unwritten.empty() ? kExitOk : kExitFailed;
}

}  // namespace norvel::host
