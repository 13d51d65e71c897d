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

#include "host/country/DataFiles.h"
#include "host/files/Utf8Path.h"
#include "host/follow/LogFollower.h"
#include "host/output/CheckReport.h"
#include "host/output/Printed.h"
#include "host/output/RunFigures.h"
#include "host/run/LogRead.h"
#include "host/run/OwnStation.h"
#include "host/run/ScoringRun.h"
#include "host/run/StateFolder.h"
#include "loader/PluginLibrary.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

// What a QSO is for "seen before": a corrected call, band, time, exchange or mode makes
// another QSO of it.
std::string identity(const Qso& q) {
  return std::string(q.call) + '|' + std::string(q.band) + '|' +
         std::to_string(rates::utcSecondsFromDayCount(q.time.dayCount)) + '|' + std::string(q.rcvdExchange) + '|' +
         std::string(q.mode);
}

std::string signedChange(long long change) { return (change < 0 ? "(" : "(+") + std::to_string(change) + ")"; }

// "14:07 IK2WTV 20: new multiplier, score 961 (+5)"
std::string qsoLine(const Qso& q, long long score, long long change) {
  std::string said;
  const auto say = [&said](const char* what) { said += (said.empty() ? "" : ", ") + std::string(what); };
  if (q.callStatus == kDuplicate) say("duplicate");
  if (q.callStatus == kNewMultiplier) say("new multiplier");
  if (!q.exchangeValid) say("exchange rejected");
  if (q.country.empty()) say("no country");
  if (said.empty()) say("ok");
  return rates::utcTimeMinute(rates::utcSecondsFromDayCount(q.time.dayCount)) + " " + std::string(q.call) + " " +
         std::string(q.band) + ": " + said + ", score " + std::to_string(score) + " " + signedChange(change) + "\n";
}

// The score after each place, where it was asked for, as a lookup.
std::vector<std::optional<int>> scoresByPlace(const std::vector<ScoreAfter>& scores, std::size_t places) {
  std::vector<std::optional<int>> byPlace(places);
  for (const ScoreAfter& s : scores) byPlace[s.place] = s.score;
  return byPlace;
}

class LiveSession {
 public:
  LiveSession(const Options& o, const LiveOutput& output, const fs::path& logName, const follow::StopSignal& stop)
      : o_(o), output_(output), logName_(utf8Text(logName)), work_(workFolder(o)), stop_(stop) {
    std::string notes;
    countries_ = loadCountryFile(o, notes);
    if (!notes.empty()) output_.err(notes);
    WorkingFolder in(work_);
    library_ = std::make_unique<PluginLibrary>(utf8Text(pluginPath(o)));
  }

  // The log as it stands at the start: its summary, or a note that the run waits.
  void start(const follow::LogUpdate& log) {
    if (log.change == follow::LogChange::kMissing) {
      output_.err("norvel-host: " + logName_ + " is not there yet: waiting for it\n");
    } else if (!guarded([&] { rescore(log.text, true); })) {
      return;
    } else if (!own_ && !stop_.stopRequested()) {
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

  const CountryFile* countries() const { return countries_ ? &*countries_ : nullptr; }

  void rescore(std::string_view text, bool atStart) {
    QsoList qsos;
    const LogRead read = readLog(text, {.strict = o_.strict, .growing = true, .countries = countries()}, qsos);
    if (const std::string note = skippedNote(read.log.findings); !note.empty()) output_.err(note);
    records_ = read.records;
    // Without a QSO (a log emptied before it is written again) the plug-in keeps what it
    // had: the next text is played from the reset.
    inStep_ = !qsos.empty();
    if (qsos.empty()) return;
    std::vector<std::uint32_t> order = qsos.timeOrder();
    const OwnStation own = ownStation(o_, read.station, qsos.time(order.front()), qsos.time(order.back()), countries());

    // A line for each QSO the logger added, with the score before and after it; at the
    // start none, and the rates' hour scores when they are shown.
    inLog_.clear();
    std::vector<bool> arrivedAt(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) arrivedAt[i] = arrived(qsos.at(order[i]));
    PlayOptions play{.stopped = [this] { return stop_.stopRequested(); }};
    if (atStart && o_.rates) {
      play.scoreAfter = hourEnds(qsos, order);
    } else if (!atStart) {
      play.scoreAfter = [&](std::size_t i) { return arrivedAt[i] || (i + 1 < order.size() && arrivedAt[i + 1]); };
    }
    Played played;
    {
      WorkingFolder in(work_);
      played = playList(library_->api(), own, qsos, order, play);
    }
    if (played.stopped) {
      // Stopped before the log was played: the final summary is all that is left to print.
      inStep_ = false;
      return;
    }
    const bool scoredBefore = own_.has_value();
    const long long before = score_;
    own_ = own;
    score_ = summaryScore(played.summary).value_or(0);
    qsos_ = std::move(qsos);
    order_ = std::move(order);
    played_ = std::move(played);
    const RunResult run = describe(qsos_, order_, Played(played_), true);

    if (!atStart) {
      const auto scores = scoresByPlace(run.scores, run.played.size());
      long long previous = 0;
      for (std::size_t i = 0; i < run.played.size(); ++i) {
        const long long after = scores[i].value_or(previous);
        // At its place in time: the score once it was added there, and what it added.
        if (arrivedAt[i]) output_.out(qsoLine(run.played[i], after, after - previous));
        previous = after;
      }
    }
    if (atStart) {
      std::string out = printedRun(o_, run, read.log.findings);
      if (o_.rates) out += "\n" + rates::rateTable(rateReport(o_, run));
      output_.out(out);
    } else if (scoredBefore) {
      output_.out("rescored the rewritten log: score " + std::to_string(score_) + " " + signedChange(score_ - before) +
                  "\n" + rateLineIfAsked());
    }
  }

  // The records appended to the log, onto the same list, each played on top of what the
  // plug-in holds as the host plays a QSO the operator logs.
  void append(std::string_view text, std::size_t from) {
    const std::size_t first = qsos_.size();
    const LogRead read = readLog(text.substr(from),
                                 {.strict = o_.strict, .growing = true, .countries = countries(),
                                  .recordsBefore = records_, .bytesBefore = from},
                                 qsos_);
    records_ += read.records;
    for (const Finding& f : read.log.findings)
      if (f.kind == "skipped" || f.kind == "unfinished" || f.kind == "bad-tag") output_.err("norvel-host: " + findingLine(f) + "\n");
    for (std::uint32_t at = static_cast<std::uint32_t>(first); at < qsos_.size(); ++at) {
      const std::size_t place = order_.size();
      {
        WorkingFolder in(work_);
        playQsos(library_->api(), qsos_, std::span(&at, 1), {.scoreAfter = [](std::size_t) { return true; }}, played_);
      }
      order_.push_back(at);
      const bool scored = !played_.scores.empty() && played_.scores.back().place == place;
      const long long after = scored ? played_.scores.back().score : score_;
      const Qso q = playedQso(qsos_, order_, played_, place);
      const std::string line = qsoLine(q, after, after - score_);
      score_ = after;
      if (arrived(q)) output_.out(line + rateLineIfAsked());
    }
  }

  // Counts the QSO in the log; true when the log holds it more often than ever before (a
  // QSO logged twice alike is new the second time).
  bool arrived(const Qso& q) {
    const std::string key = identity(q);
    const int count = ++inLog_[key];
    int& most = seen_[key];
    if (count <= most) return false;
    most = count;
    return true;
  }

  std::string rateLineIfAsked() const {
    return o_.rates ? rates::rateLine(rateReport(o_, describe(qsos_, order_, Played(played_), true))) + "\n" : "";
  }

  const Options& o_;
  const LiveOutput& output_;
  std::string logName_;
  fs::path work_;
  const follow::StopSignal& stop_;
  std::optional<CountryFile> countries_;
  std::unique_ptr<PluginLibrary> library_;
  std::optional<OwnStation> own_;  // once a QSO was scored
  long long score_ = 0;
  QsoList qsos_;  // the log's QSOs since the last reset, in the order read
  std::vector<std::uint32_t> order_;  // as played: in time order at the reset, then as they came
  Played played_;  // what the plug-in said of them
  bool inStep_ = false;  // the plug-in holds the log's QSOs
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
    LiveSession session(options, output, utf8Path(options.logPath), stop);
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
    // The follower has played every QSO as it came, counted by the contest or not; the
    // final summary scores the same ones.
    Options whole = options;
    whole.all = true;
    const ScoredLog scored = scoreLogFile(whole, notes);
    notes += skippedNote(scored.findings);
    std::string out = printedRun(options, scored.played, scored.findings);
    addRunFigures(options, scored.played, out);
    output.err(notes);
    output.out(out);
    if (!scored.reportRefused) return kExitOk;
    output.err("norvel-host: " + *scored.reportRefused + "\n");
    return kExitFailed;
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
