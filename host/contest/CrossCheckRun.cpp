#include "host/contest/CrossCheckRun.h"

#include <cmath>
#include <stdexcept>
#include <thread>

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
    std::error_code error;
    const fs::path file = utf8Path(c.entrants[i].file);
    const fs::path absolute = fs::absolute(file, error);
    jobs.push_back({utf8Text(error ? file : absolute), c.entrants[i].call, chosen[i].size, chosen[i].fingerprint,
                    static_cast<std::uint32_t>(c.logs[i].qsos.size())});
  }
  return jobs;
}

// By log, '1' for each QSO kept and '0' for each removed.
std::vector<std::string> keptQsos(const cross::CrossResult& result) {
  std::vector<std::string> kept;
  for (const cross::LogResult& log : result.logs) {
    std::string& qsos = kept.emplace_back();
    for (const cross::QsoVerdict& v : log.qsos) qsos += v.kept ? '1' : '0';
  }
  return kept;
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
  c.period = contestPeriod(c.logs, s.period);
  // The workers read and play every log whole while the contest is matched.
  ScoringWorkers workers(jobsOf(chosen, c), c.period, s.workers);
  c.result = cross::crossCheck(c.logs, c.options);
  if (!c.result.error.empty()) throw std::runtime_error("the cross-check: " + c.result.error);

  // qsos.json is written while the workers score: it needs the verdicts alone.
  const fs::path folder = utf8Path(s.outputDir);
  std::vector<std::string> unwritten;
  if (!s.outputDir.empty()) {
    if (auto refused = outputFolder(folder)) unwritten.push_back(std::move(*refused));
  }
  const bool writing = !s.outputDir.empty() && unwritten.empty();
  std::vector<std::string> rowsUnwritten;
  std::jthread rows;  // joined on the way out, whatever comes
  if (writing) rows = std::jthread([&] { rowsUnwritten = writeQsoRows(c, folder, s.cross.threads); });
  ScoredEntrants scored = workers.finish(keptQsos(c.result));
  err += scored.notes;
  std::vector<std::string> failed;
  takeScores(scored, c, failed);
  say(err, failed, "entrants not scored");
  out = contestSummary(c);
  if (writing) {
    unwritten = writeReports(c, folder, s.cross.threads);
    rows.join();
    unwritten.insert(unwritten.end(), rowsUnwritten.begin(), rowsUnwritten.end());
  }
  say(err, unwritten, "files not written");
  if (s.outputDir.empty()) return failed.empty() ? kExitOk : kExitFailed;
  if (writing) {
    const std::size_t files = c.entrants.size() + 4 - unwritten.size();
    out += "Written to " + s.outputDir + ": " + std::to_string(files) +
           " files (results.txt, .csv, .json, qsos.json and a report for each entrant)\n";
  } else {
    out += "Nothing written to " + s.outputDir + "\n";
  }
  return failed.empty() && unwritten.empty() ? kExitOk : kExitFailed;
}

}  // namespace norvel::host
