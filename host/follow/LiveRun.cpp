// The live run keeps the plug-in loaded between the logger's writes: an appended QSO is
// played on top of what was played before, as the host plays a QSO when it is logged (a
// QSO logged late, with an earlier time, is played when it comes, after the later ones);
// a rewritten log is played again from the reset in time order, as the host rescores.
#include "host/follow/LiveRun.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "host/adif/AdifReader.h"
#include "host/output/CheckReport.h"
#include "host/run/OwnStation.h"
#include "host/adif/QsoMapping.h"
#include "host/output/RunFigures.h"
#include "host/run/ScoringRun.h"
#include "host/run/StateFolder.h"
#include "host/files/Utf8Path.h"
#include "host/follow/LogFollower.h"
#include "loader/PluginLibrary.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

// What a QSO is for "seen before": a corrected call, band, time, exchange or mode makes
// another QSO of it.
std::string identity(const QsoCheck& c) {
  return c.call + '|' + c.band + '|' + std::to_string(rates::utcSecondsFromDayCount(c.time.dayCount)) + '|' +
         c.rcvdExchange + '|' + c.mode;
}

std::string signedChange(long long change) { return (change < 0 ? "(" : "(+") + std::to_string(change) + ")"; }

// "14:07 IK2WTV 20: new multiplier, score 961 (+5)"
std::string qsoLine(const QsoCheck& c, long long score, long long change) {
  std::string said;
  const auto say = [&said](const char* what) { said += (said.empty() ? "" : ", ") + std::string(what); };
  if (c.callStatus == kDuplicate) say("duplicate");
  if (c.callStatus == kNewMultiplier) say("new multiplier");
  if (!c.exchangeValid) say("exchange rejected");
  if (c.country.empty()) say("no country");
  if (said.empty()) say("ok");
  return rates::utcTimeMinute(rates::utcSecondsFromDayCount(c.time.dayCount)) + " " + c.call + " " + c.band + ": " +
         said + ", score " + std::to_string(score) + " " + signedChange(change) + "\n";
}

class LiveSession {
 public:
  LiveSession(const Options& o, const LiveOutput& output, const fs::path& logName)
      : o_(o), output_(output), logName_(utf8Text(logName)), work_(workFolderFor(o)) {
    std::string notes;
    countries_ = countryFileFor(o, notes);
    if (!notes.empty()) output_.err(notes);
    WorkingFolder in(work_);
    library_ = std::make_unique<PluginLibrary>(utf8Text(pluginPathFor(o)));
  }

  // The log as it stands at the start: its summary, or a note that the run waits.
  void start(const follow::LogUpdate& log) {
    if (log.change == follow::LogChange::kMissing) {
      output_.err("norvel-host: " + logName_ + " is not there yet: waiting for it\n");
    } else if (!guarded([&] { rescore(log.text, true); })) {
      return;
    } else if (!own_) {
      output_.err("norvel-host: " + logName_ + " holds no QSO yet: waiting for one\n");
    }
  }

  void update(const follow::LogUpdate& log) {
    switch (log.change) {
      case follow::LogChange::kMissing:
        output_.err("norvel-host: " + logName_ + " is gone: waiting for it to come back\n");
        return;
      case follow::LogChange::kAppended:
        guarded([&] { inStep_ ? append(log.text, log.appendedFrom) : rescore(log.text, false); });
        return;
      default:
        guarded([&] { rescore(log.text, false); });
    }
  }

 private:
  // A log that cannot be read now may be fixed by the logger's next write.
  template <typename F>
  bool guarded(F&& what) {
    try {
      what();
      return true;
    } catch (const std::exception& e) {
      output_.err("norvel-host: " + logName_ + ": " + e.what() + "\n");
      return false;
    }
  }

  void rescore(std::string_view text, bool atStart) {
    AdifLog log = readAdif(text, {.strict = o_.strict, .growing = true});
    Findings findings = log.findings;
    const CountryFile* countries = countries_ ? &*countries_ : nullptr;
    std::vector<HostQso> qsos = hostQsos(log.records, countries, {.strict = o_.strict, .notes = &findings});
    if (const std::string note = skippedNote(findings); !note.empty()) output_.err(note);
    records_ = log.records.size();
    // Without a QSO (a log emptied before it is written again) the plug-in keeps what it
    // had: the next text is played from the reset.
    inStep_ = !qsos.empty();
    if (qsos.empty()) return;
    putInTimeOrder(qsos);
    const OwnStation own = ownStation(o_, log, qsos, countries);
    RunResult run;
    {
      WorkingFolder in(work_);
      run = scoreLog(library_->api(), own, qsos, {.scoreEach = true});
    }
    const bool scoredBefore = own_.has_value();
    const long long before = score_;
    own_ = own;
    score_ = summaryScore(run.summary).value_or(0);
    played_.clear();

    inLog_.clear();
    long long previous = 0;
    for (const QsoCheck& c : run.checks) {
      const long long after = c.scoreAfter.value_or(previous);
      played_.push_back(c);
      // At its place in time: the score once it was added there, and what it added.
      if (arrived(c) && !atStart) output_.out(qsoLine(c, after, after - previous));
      previous = after;
    }
    if (atStart) {
      std::string out = printedRun(o_, run, findings);
      if (o_.rates) out += "\n" + rates::rateTable(rateReport(o_, run.checks));
      output_.out(out);
    } else if (scoredBefore) {
      output_.out("rescored the rewritten log: score " + std::to_string(score_) + " " + signedChange(score_ - before) + "\n" + rateLineIfAsked());
    }
  }

  void append(std::string_view text, std::size_t from) {
    AdifLog part = readAdif(text.substr(from), {.strict = o_.strict, .growing = true});
    // Numbered and placed as in the whole log.
    for (AdifRecord& r : part.records) {
      r.number += records_;
      r.offset += from;
    }
    for (Finding& f : part.findings) {
      if (f.record) f.record += records_;
      f.byte += from;
    }
    Findings findings = part.findings;
    const CountryFile* countries = countries_ ? &*countries_ : nullptr;
    std::vector<HostQso> qsos = hostQsos(part.records, countries, {.strict = o_.strict, .notes = &findings});
    records_ += part.records.size();
    for (const Finding& f : findings)
      if (f.kind == "skipped" || f.kind == "unfinished" || f.kind == "bad-tag") output_.err("norvel-host: " + findingLine(f) + "\n");
    for (HostQso& q : qsos) {
      const QsoCheck c = play(q);
      const long long after = c.scoreAfter.value_or(score_);
      const std::string line = qsoLine(c, after, after - score_);
      score_ = after;
      played_.push_back(c);
      if (arrived(c)) qsoWithRates(line);
    }
  }

  // One QSO as the host plays it when the operator logs it.
  QsoCheck play(HostQso& q) {
    WorkingFolder in(work_);
    return checkOf(q, playQso(library_->api(), q.asCall(), true));
  }

  // Counts the QSO in the log; true when the log holds it more often than ever before (a
  // QSO logged twice alike is new the second time).
  bool arrived(const QsoCheck& c) {
    const std::string key = identity(c);
    const int count = ++inLog_[key];
    int& most = seen_[key];
    if (count <= most) return false;
    most = count;
    return true;
  }

  std::string rateLineIfAsked() const { return o_.rates ? rates::rateLine(rateReport(o_, played_)) + "\n" : ""; }
  void qsoWithRates(const std::string& line) { output_.out(line + rateLineIfAsked()); }

  const Options& o_;
  const LiveOutput& output_;
  std::string logName_;
  fs::path work_;
  std::optional<CountryFile> countries_;
  std::unique_ptr<PluginLibrary> library_;
  std::optional<OwnStation> own_;  // once a QSO was scored
  long long score_ = 0;
  std::vector<QsoCheck> played_;  // since the last reset, as played
  bool inStep_ = false;            // the plug-in holds the log's QSOs
  std::map<std::string, int> inLog_, seen_;  // QSOs by identity: now, and the most ever
  std::size_t records_ = 0;  // in the log's complete text so far
};

bool isTerminal(std::FILE* file) {
#if defined(_WIN32)
  return _isatty(_fileno(file)) != 0;
#else
  return ::isatty(fileno(file)) != 0;
#endif
}

}  // namespace

int followLog(const Options& options, const LiveOutput& output, const follow::StopSignal& stop) {
  const fs::path log = fs::absolute(utf8Path(options.logPath));
  try {
    LiveSession session(options, output, utf8Path(options.logPath));
    follow::LogFollower follower(log, stop);
    session.start(follower.current());
    while (!follower.stopped()) {
      if (const auto update = follower.next()) session.update(*update);
    }
  } catch (const std::exception& e) {
    output.err(std::string("norvel-host: ") + e.what() + "\n");
    return kExitFailed;
  }
  // The final summary is the log as it stands, scored as the plain run scores it (in time
  // order, with the report when asked for).
  std::string notes;
  try {
    const ScoredLog scored = scoreLogFile(options, notes);
    notes += skippedNote(scored.findings);
    std::string out = printedRun(options, scored.played, scored.findings);
    addRunFigures(options, scored.played, out);
    output.err(notes);
    output.out(out);
    return kExitOk;
  } catch (const AdifError& e) {
    output.err(notes + "norvel-host: " + options.logPath + ": " + e.what() + "\n");
  } catch (const std::exception& e) {
    output.err(notes + "norvel-host: " + e.what() + "\n");
  }
  return kExitFailed;
}

HostOutput runLive(const Options& options) {
  follow::StopSignal stop;
  stop.catchInterrupt();
  // The header form of --report reads the terminal: a reader of standard input would take
  // the operator's answers, so there Ctrl-C alone ends the run.
  if (!(options.report && isTerminal(stdin))) stop.stopAtEndOf(stdin);
  const auto print = [](std::FILE* stream) {
    return [stream](std::string_view text) {
      std::fwrite(text.data(), 1, text.size(), stream);
      std::fflush(stream);
    };
  };
  HostOutput result;
  result.exitCode = followLog(options, {print(stdout), print(stderr)}, stop);
  return result;
}

}  // namespace norvel::host
