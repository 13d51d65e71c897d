// The live run keeps the plug-in loaded between the logger's writes: an appended QSO is
// played on top of what was played before, as the host plays a QSO when it is logged (a
// QSO logged late, with an earlier time, is played when it comes, after the later ones);
// a rewritten log is played again from the reset in time order, as the host rescores.
#include "host/live/LiveRun.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <optional>
#include <set>

#include "host/live/LiveLines.h"
#include "host/live/LiveRates.h"
#include "host/live/LogFollower.h"
#include "host/live/PageFigures.h"
#include "host/live/StationHeader.h"
#include "host/log/LogRead.h"
#include "host/log/country/DataFiles.h"
#include "host/os/Console.h"
#include "host/os/StateFolder.h"
#include "host/os/TextFile.h"
#include "host/os/Utf8Path.h"
#include "host/play/ContestChecks.h"
#include "host/play/OwnStation.h"
#include "host/play/ScoringRun.h"
#include "host/play/SummaryText.h"
#include "host/show/CheckReport.h"
#include "host/show/ScoreChart.h"
#include "loader/HostCalls.h"
#include "loader/PluginLibrary.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

// What a QSO is for "seen before": a corrected call, band, time, exchange or mode makes
// another QSO of it.
std::string identity(const Qso& q) {
  return std::string(q.call) + '|' + std::string(q.band) + '|' +
         std::to_string(utcSecondsFromDayCount(q.time.dayCount)) + '|' + std::string(q.rcvdExchange) + '|' +
         std::string(q.mode);
}

class LiveSession {
 public:
  LiveSession(const LiveSettings& s, const LiveOutput& output, const fs::path& logName, const follow::StopSignal& stop)
      : s_(s), output_(output), logName_(utf8Text(logName)), work_(workFolder(s.score.workdir)), stop_(stop) {
    std::string notes;
    countries_ = loadCountryFile(s.score.data, notes);
    if (!notes.empty()) output_.err(notes);
    // The login file is named from the folder the command was given in.
    publisher_.emplace(s.post, s.serveAddress, output_.err);
    WorkingFolder in(work_);
    library_ = std::make_unique<PluginLibrary>(utf8Text(pluginPath(s.score.pluginPath)));
  }

  // The log as it stands at the start: its summary, or a note that the run waits.
  void start(const follow::LogUpdate& log) {
    noteThere(log);
    if (log.change == follow::LogChange::kMissing) {
      output_.err("norvel-host: " + logName_ + " is not there yet: waiting for it\n");
    } else if (log.change == follow::LogChange::kNotAFile) {
      output_.err(notAFileNote());
    } else if (!guarded([&] { rescore(log.text, true, false); })) {
      return;
    } else if (!own_ && !stop_.stopRequested()) {
      output_.err("norvel-host: " + logName_ + " holds no QSO yet: waiting for one\n");
    }
  }

  // toTheEnd: played whole even when stop is asked for (the run's last look).
  void update(const follow::LogUpdate& log, bool toTheEnd = false) {
    noteThere(log);
    switch (log.change) {
      case follow::LogChange::kMissing:
        output_.err("norvel-host: " + logName_ +
                    (everThere_ ? " is gone: waiting for it to come back\n" : " is not there yet: waiting for it\n"));
        current_ = false;
        return;
      case follow::LogChange::kNotAFile:
        output_.err(notAFileNote());
        current_ = false;
        return;
      case follow::LogChange::kUnchanged:
        return;
      case follow::LogChange::kAppended:
        if (inStep_) {
          guarded([&] { append(log.text, log.appendedFrom); });
          return;
        }
        [[fallthrough]];
      default:
        guarded([&] { rescore(log.text, false, toTheEnd); });
    }
  }

  // Each line the operator typed: a call, maybe a band, answered as the logging host asks
  // while a QSO is typed. Nothing is stored.
  void answer(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    // The bands where the QSOs without a country have their multiplier.
    std::set<std::string, std::less<>> withoutCountry;
    for (std::size_t i = 0; i < order_.size() && i < played_.answers.size(); ++i) {
      const Qso q = playedQso(qsos_, order_[i], played_.answers[i]);
      if (q.country.empty() && !q.call.empty() && q.callStatus != kDuplicate) withoutCountry.emplace(q.band);
    }
    const PlayedKnown known{own_ ? &*own_ : nullptr,
                            [this](std::string_view call, std::string_view band) { return kept_.holds(qsos_, call, band); },
                            [&](std::string_view band) { return withoutCountry.count(band) != 0; }};
    for (const std::string& line : lines) {
      if (const std::string said = typedCallAnswer(library_->api(), countries(), line, known); !said.empty()) {
        output_.out(said);
      }
    }
  }

  // The final summary: the log as it stands, from what was scored where the log is as it
  // was scored, else scored as the plain run scores it; when the log cannot be read now,
  // the summary last scored. Returns the exit code.
  int finish(follow::LogFollower& follower) {
    update(follower.lastLook(), true);
    const bool reusable = current_ && inTimeOrder_ && !s_.score.report && s_.chartFile.empty();
    if (reusable) return printLastScored();
    std::string why;
    if (follower.unreadable()) {
      const bool missing = follower.lastLook().change == follow::LogChange::kMissing ||
                           !fs::exists(fs::path(utf8Path(s_.score.logPath)));
      why = !missing ? "is not a file" : everThere_ ? "is gone" : "is not there yet";
    } else {
      std::string notes;
      try {
        // The follower has played every QSO as it came, counted by the contest or not; the
        // final summary scores the same ones.
        ScoreSettings whole = scoreSettings();
        whole.all = true;
        whole.answers = true;
        const ScoredLog scored = scoreLog(whole, notes);
        // The final score goes online even when input ended before any was played.
        publisher_->publish(scored.played.summary, follow::stationHeader(work_), {}, true,
                            [](const SummaryTitle&) { return std::string(); });
        notes += skippedNote(scored.findings);
        const std::string out = printedWithFigures(scored.played, scored.findings, whole);
        output_.err(notes);
        output_.out(out);
        if (!scored.reportRefused) return kExitOk;
        output_.err("norvel-host: " + *scored.reportRefused + "\n");
        return kExitFailed;
      } catch (const std::exception& e) {
        output_.err(notes);
        why = std::string("cannot be read as it is now (") + e.what() + ")";
      }
    }
    if (!own_) {
      output_.err("norvel-host: " + logName_ + " " + why + ", and no QSO of it was scored\n");
      return kExitFailed;
    }
    output_.err("norvel-host: " + logName_ + " " + why + ": the summary last scored follows\n");
    return printLastScored();
  }

 private:
  // A log that cannot be read now may be fixed by the logger's next write.
  template <typename F>
  bool guarded(F&& what) {
    try {
      what();
      return true;
    } catch (const std::exception& e) {
      current_ = false;
      output_.err("norvel-host: " + logName_ + ": " + e.what() + "\n");
      return false;
    }
  }

  // Whether the log was ever there, so that one missing is gone rather than not there yet.
  void noteThere(const follow::LogUpdate& log) {
    if (log.change != follow::LogChange::kMissing && log.change != follow::LogChange::kUnchanged) everThere_ = true;
  }

  std::string notAFileNote() const {
    return "norvel-host: " + logName_ + " is not a file (a folder, a device or a pipe): waiting for it to be one again\n";
  }

  const CountryFile* countries() const { return countries_ ? &*countries_ : nullptr; }

  void rescore(std::string_view text, bool atStart, bool toTheEnd) {
    QsoList qsos;
    LogRead read = readLog(
        text, {.strict = s_.score.strict, .growing = true, .countries = countries(), .submode = s_.score.submode}, qsos);
    if (const std::string note = skippedNote(read.log.findings); !note.empty()) output_.err(note);
    records_ = read.records;
    // Without a QSO (a log emptied before it is written again) the plug-in keeps what it
    // had: the next text is played from the reset.
    inStep_ = !qsos.empty();
    current_ = false;
    if (qsos.empty()) return;
    std::vector<std::uint32_t> order = qsos.timeOrder();
    if (!period_) keepPeriod(qsos.time(order.front()));
    const OwnStation own = ownStation(s_.score.station, period_->start, read.station, qsos.time(order.front()),
                                      qsos.time(order.back()), countries());

    // A line for each QSO the logger added, with the score before and after it; at the
    // start none, and the rates' hour scores when they are shown. Which QSOs are new is
    // known from how often each was in the log before: counted at the first rewrite.
    std::vector<bool> arrivedAt;
    if (!atStart) {
      rememberLog();
      inLog_.clear();
      arrivedAt.resize(order.size());
      for (std::size_t i = 0; i < order.size(); ++i) arrivedAt[i] = arrived(qsos.at(order[i]));
    }
    PlayOptions play;
    if (!toTheEnd) play.stopped = [this] { return stop_.stopRequested(); };
    // And around the page's last QSOs, for what each was worth.
    const bool page = publisher_->serving();
    if (atStart && liveFigures()) {
      play.scoreAfter = [page](std::size_t i, const QsoList& list, std::span<const std::uint32_t> played) {
        return hourEndsAfter(i, list, played) || (page && follow::scoreForRecent(i, played.size()));
      };
    } else if (!atStart) {
      // And after the last QSO, for the score window's projection.
      play.scoreAfter = [&](std::size_t i, const QsoList&, std::span<const std::uint32_t>) {
        return arrivedAt[i] || i + 1 == order.size() || arrivedAt[i + 1] || (page && follow::scoreForRecent(i, order.size()));
      };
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
    kept_ = {};
    kept_.reserve(order_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
      played_.answers[i] = recordPlayed(kept_, qsos_, order_[i], played_.answers[i]);
    }
    findings_ = std::move(read.log.findings);
    current_ = true;
    inTimeOrder_ = true;
    if (atStart) {
      printFirstSummary();
      if (output_.window) liveLines();
    } else {
      printArrived(arrivedAt, scoredBefore, before);
    }
    header_ = follow::stationHeader(work_);
    publish(true);
  }

  // The first summary comes before the figures that only later lines and the page show;
  // the QSOs themselves are listed only where those are made of them.
  void printFirstSummary() {
    const RunResult run = describe(qsos_, order_, Played(played_), s_.print.rates);
    const FigureOptions ratesAlone{.rates = s_.print.rates, .breakMinutes = figures_.breakMinutes,
                                   .period = figures_.period};
    output_.out(printedRun(s_.print, run, findings_, runFigures(ratesAlone, run, nullptr)));
    if (liveFigures() && !s_.print.rates) {
      keepFigures(describe(qsos_, order_, Played(played_), true));
    } else {
      keepFigures(run);
    }
  }

  // After a rewrite: a line for each QSO that arrived, at its place in time, with the score
  // once it was added there and what it added.
  void printArrived(const std::vector<bool>& arrivedAt, bool scoredBefore, long long before) {
    const RunResult run = describe(qsos_, order_, Played(played_), true);
    keepFigures(run);
    const auto scores = scoresByPlace(run.scores, run.played.size());
    long long previous = 0;
    for (std::size_t i = 0; i < run.played.size(); ++i) {
      const long long after = scores[i].value_or(previous);
      if (arrivedAt[i]) output_.out(shownQso(run.played[i], after, after - previous));
      previous = after;
    }
    if (scoredBefore) {
      output_.out("rescored the rewritten log: score " + std::to_string(score_) + " " + signedChange(score_ - before) +
                  "\n" + liveLines());
    }
  }

  // The records appended to the log, onto the same list, each played on top of what the
  // plug-in holds as the host plays a QSO the operator logs.
  void append(std::string_view text, std::size_t from) {
    const std::size_t first = qsos_.size();
    LogRead read = readLog(text.substr(from),
                           {.strict = s_.score.strict, .growing = true, .countries = countries(),
                            .recordsBefore = records_, .bytesBefore = from, .submode = s_.score.submode},
                           qsos_);
    records_ += read.records;
    for (const Finding& f : read.log.findings)
      if (f.kind == "skipped" || f.kind == "unfinished" || f.kind == "bad-tag") output_.err("norvel-host: " + findingLine(f) + "\n");
    findings_.insert(findings_.end(), read.log.findings.begin(), read.log.findings.end());
    current_ = true;
    for (std::uint32_t at = static_cast<std::uint32_t>(first); at < qsos_.size(); ++at) {
      const std::size_t place = order_.size();
      {
        WorkingFolder in(work_);
        playQsos(library_->api(), qsos_, std::span(&at, 1), {}, played_);
        played_.summary = getResult(library_->api());
      }
      played_.answers[place] = recordPlayed(kept_, qsos_, at, played_.answers[place]);
      if (const auto score = summaryScore(played_.summary)) played_.scores.push_back({place, *score});
      if (!order_.empty() && qsos_.time(at).dayCount < qsos_.time(order_.back()).dayCount) inTimeOrder_ = false;
      order_.push_back(at);
      const bool scored = !played_.scores.empty() && played_.scores.back().place == place;
      const long long after = scored ? played_.scores.back().score : score_;
      const Qso q = playedQso(qsos_, at, played_.answers[place]);
      const long long change = after - score_;
      score_ = after;
      liveRates_.add(q, after);
      missing_.add(q);
      if (!counting_ || arrived(q)) {
        const std::string line = shownQso(q, after, change);
        output_.out(line + liveLines(q.country));
      }
      publish(false);
    }
  }

  // Before a rewrite is played: how often each QSO was in the log as it was, the most
  // ever kept. Counted from the list at the first rewrite, kept up by each append after.
  void rememberLog() {
    if (!counting_) {
      for (std::uint32_t at = 0; at < qsos_.size(); ++at) ++inLog_[identity(qsos_.at(at))];
      counting_ = true;
    }
    for (const auto& [key, count] : inLog_) {
      int& most = seen_[key];
      most = std::max(most, count);
    }
  }

  // The score window's figures from the QSOs as played (none listed: the scores alone).
  void keepFigures(const RunResult& run) {
    liveRates_.rebuild(run.played, run.scores);
    missing_.clear();
    for (const Qso& q : run.played) missing_.add(q);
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

  // The score window's lines after a QSO's (or a rescore's): with --rates the rate, the
  // present and where the score is going; before them, with --mults, the bands the QSO's
  // country lacks. On a screen the window is drawn there instead, and the text is empty.
  std::string liveLines(std::string_view country = {}) const {
    const std::string missing = s_.figures.mults && !country.empty() ? missing_.line(country) : "";
    const std::vector<std::string> rates = s_.print.rates ? rateLines() : std::vector<std::string>();
    if (output_.window) {
      output_.window(missing, rates);
      return {};
    }
    std::string lines = missing.empty() ? "" : missing + "\n";
    for (const std::string& line : rates) lines += line + "\n";
    return lines;
  }

  // A QSO's line; on a screen its row is shown there instead, and the text is empty.
  std::string shownQso(const Qso& q, long long score, long long change) const {
    if (!output_.qso) return qsoLine(q, score, change);
    output_.qso(q, score, change);
    return {};
  }

  std::vector<std::string> rateLines() const {
    const rates::RateReport report = liveRates_.report();
    return {rates::rateLine(report), rates::nowLine(report), rates::projectionLine(report)};
  }

  // Whether the QSOs as played are kept for figures: the live lines, the page.
  bool liveFigures() const { return s_.print.rates || s_.figures.mults || publisher_->online(); }

  void publish(bool anew) {
    if (!own_) return;
    publisher_->publish(played_.summary, header_,
                        publisher_->serving() ? follow::playedFigures(qsos_, order_, played_, liveRates_, missing_)
                                              : serve::PlayedFigures{},
                        anew, chartOfPlayed());
  }

  // The chart of the QSOs as played, for the page.
  LivePublisher::ChartSource chartOfPlayed() const {
    return [this](const SummaryTitle& title) {
      const RunResult run = describe(qsos_, order_, Played(played_), true);
      return chart::scoreChartSvg(rates::computeRates(run.played, run.scores, rateOptions(figures_)),
                                  {title.call, title.contest, title.year});
    };
  }

  // The period is the first QSO's clock hour and the day after, unless given: it cannot
  // move under a live run.
  void keepPeriod(COleDateTime firstQso) {
    const ContestPeriod& given = s_.score.period;
    period_ = given.start || given.end ? given : dayFrom(firstQso, "the 24 hours from the first QSO's hour");
    figures_.period = *period_;
    liveRates_ = follow::LiveRates(rateOptions(figures_));
  }

  // How the log is scored, in the run's period once it is known.
  ScoreSettings scoreSettings() const {
    ScoreSettings s = s_.score;
    if (period_) s.period = *period_;
    return s;
  }

  // The figures and the print of a run scored with these settings, as the plain run shows them.
  std::string printedWithFigures(const RunResult& run, const Findings& findings, const ScoreSettings& scored) const {
    const RunFigures figures = runFigures(figures_, run, scoreFigureRuns(scored, s_.goalFile));
    if (!s_.chartFile.empty()) writeWholeFile(s_.chartFile, figures.chartSvg, "the chart");
    return printedRun(s_.print, run, findings, figures);
  }

 public:
  // Between the log's changes: a chart left behind by a fast burst of QSOs is drawn now.
  void idle() { publisher_->idle(played_.summary, chartOfPlayed()); }

  // The last score to the scoreboard once more, waited for at most a few seconds.
  void finishOnline() { publisher_->finish(); }

 private:
  int printLastScored() {
    std::string notes;
    const std::optional<CheckPartial> scp =
        s_.score.findings ? loadCheckPartial(s_.score.data, notes) : std::nullopt;
    const RunResult run = describe(qsos_, order_, Played(played_), true);
    Findings findings = findings_;
    const ScoreSettings scored = scoreSettings();
    const Findings answers = qsoFindings(run.played, {scp ? &*scp : nullptr, scored.period});
    findings.insert(findings.end(), answers.begin(), answers.end());
    findings = inFileOrder(std::move(findings));
    notes += skippedNote(findings);
    const std::string out = printedWithFigures(run, findings, scored);
    output_.err(notes);
    output_.out(out);
    return kExitOk;
  }

  const LiveSettings& s_;
  const LiveOutput& output_;
  std::string logName_;
  fs::path work_;
  const follow::StopSignal& stop_;
  std::optional<CountryFile> countries_;
  std::unique_ptr<PluginLibrary> library_;
  std::optional<OwnStation> own_;  // once a QSO was scored
  std::optional<ContestPeriod> period_;  // once a QSO was read
  FigureOptions figures_ = s_.figures;  // in the period
  long long score_ = 0;
  QsoList qsos_;  // the log's QSOs since the last reset, in the order read
  std::vector<std::uint32_t> order_;  // as played: in time order at the reset, then as they came
  Played played_;  // what the plug-in said of them, and its last summary
  CallBandRecord kept_;  // the (call, band) pairs the plug-in holds
  Findings findings_;  // the reader's, of the text scored
  bool everThere_ = false;  // the log was seen once
  bool inStep_ = false;  // the plug-in holds the log's QSOs
  bool current_ = false;  // ... and the log as it was last read
  bool inTimeOrder_ = true;  // no QSO came later than one logged after it
  bool counting_ = false;  // inLog_ follows the list
  std::unordered_map<std::string, int> inLog_, seen_;  // QSOs by identity: now, and the most ever
  std::size_t records_ = 0;  // in the log's complete text so far

  // The score window kept up as QSOs come, and the score on the net and on a screen.
  follow::LiveRates liveRates_{rateOptions(s_.figures)};
  follow::MissingBands missing_;
  follow::StationHeader header_;
  std::optional<LivePublisher> publisher_;
};

}  // namespace

int followLog(const LiveSettings& settings, const LiveOutput& unlocked, const follow::StopSignal& stop) {
  const fs::path log = fs::absolute(utf8Path(settings.score.logPath));
  // The poster's notes come from its own thread: one writer at a time keeps lines whole.
  std::mutex writing;
  const auto locked = [&writing](const std::function<void(std::string_view)>& write) {
    return [&writing, &write](std::string_view text) {
      std::lock_guard<std::mutex> hold(writing);
      write(text);
    };
  };
  LiveOutput output = unlocked;
  output.out = locked(unlocked.out);
  output.err = locked(unlocked.err);
  try {
    follow::LogFollower follower(log, stop);
    follower.noteTo(output.err);
    // The log's first look goes on beside the loading of the country file and the plug-in.
    std::future<follow::LogUpdate> firstLook =
        std::async(std::launch::async, [&follower] { return follower.current(); });
    LiveSession session(settings, output, utf8Path(settings.score.logPath), stop);
    session.start(firstLook.get());
    while (!follower.stopped()) {
      if (const auto update = follower.next()) session.update(*update);
      session.answer(stop.takeLines());
      session.idle();
    }
    // Lines typed just before the end of input are answered too.
    session.answer(stop.takeLines());
    if (output.finishing) output.finishing();
    const int code = session.finish(follower);
    session.finishOnline();
    return code;
  } catch (const std::exception& e) {
    output.err(std::string("norvel-host: ") + e.what() + "\n");
    return kExitFailed;
  }
}

}  // namespace norvel::host
