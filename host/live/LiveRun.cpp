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

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "host/log/country/DataFiles.h"
#include "host/os/Utf8Path.h"
#include "host/live/LiveRates.h"
#include "host/live/LogFollower.h"
#include "host/live/StationHeader.h"
#include "host/show/CheckReport.h"
#include "host/play/ContestChecks.h"
#include "host/show/Printed.h"
#include "host/app/RunFigures.h"
#include "host/show/ScoreChart.h"
#include "host/live/post/ScorePoster.h"
#include "host/log/LogRead.h"
#include "host/play/OwnStation.h"
#include "host/play/ScoringRun.h"
#include "host/os/StateFolder.h"
#include "host/play/SummaryText.h"
#if !defined(_WIN32)
#include "host/live/serve/PageServer.h"
#endif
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
  return utcTimeMinute(utcSecondsFromDayCount(q.time.dayCount)) + " " + std::string(q.call) + " " +
         std::string(q.band) + ": " + said + ", score " + std::to_string(score) + " " + signedChange(change) + "\n";
}

// The score after each place, where it was asked for, as a lookup.
std::vector<std::optional<int>> scoresByPlace(const std::vector<ScoreAfter>& scores, std::size_t places) {
  std::vector<std::optional<int>> byPlace(places);
  for (const ScoreAfter& s : scores) byPlace[s.place] = s.score;
  return byPlace;
}

// What CheckCall0's answer means, as the operator reads it.
std::string_view callStatusText(int status) {
  switch (status) {
    case kDuplicate: return "duplicate";
    case kOrdinaryQso: return "ordinary QSO";
    case kNewMultiplier: return "new multiplier";
    case kOtherBand: return "other band";
    default: return "no answer";
  }
}

// "20m" as the summary names the band: "20".
std::string_view bandOfTyped(std::string_view typed) {
  const std::size_t unit = typed.find_last_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  return typed.substr(0, unit == std::string_view::npos ? 0 : unit + 1);
}

class LiveSession {
 public:
  LiveSession(const Options& o, const LiveOutput& output, const fs::path& logName, const follow::StopSignal& stop)
      : o_(o), output_(output), logName_(utf8Text(logName)), work_(workFolder(o)), stop_(stop) {
    std::string notes;
    countries_ = loadCountryFile(o.data, notes);
    if (!notes.empty()) output_.err(notes);
    WorkingFolder in(work_);
    library_ = std::make_unique<PluginLibrary>(utf8Text(pluginPath(o)));
    startOnline();
  }

  // The log as it stands at the start: its summary, or a note that the run waits.
  void start(const follow::LogUpdate& log) {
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
    switch (log.change) {
      case follow::LogChange::kMissing:
        output_.err("norvel-host: " + logName_ + " is gone: waiting for it to come back\n");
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
  // while a QSO is typed, on that band or on every contest band. Nothing is stored.
  void answer(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      std::string_view rest = trimmed(line, kWhiteSpace);
      if (rest.empty()) continue;
      const std::size_t blank = rest.find_first_of(kWhiteSpace);
      const std::string call = asciiUpper(rest.substr(0, blank));
      const std::string_view typedBand =
          blank == std::string_view::npos ? std::string_view() : trimmed(rest.substr(blank), kWhiteSpace);
      const Country* country = countries_ ? countries_->lookup(call) : nullptr;
      const std::string prefix = country ? country->prefix : "";
      std::string said = call + (country ? " is " + country->prefix + ", " + country->continent : " is in no country") + ":";
      std::vector<std::string_view> bands;
      if (typedBand.empty()) {
        bands.assign(std::begin(kContestBands), std::end(kContestBands));
      } else {
        bands.push_back(bandOfTyped(typedBand));
      }
      for (std::size_t i = 0; i < bands.size(); ++i) {
        const std::string band(bands[i]);
        const int status = checkCall(library_->api(), {call.c_str(), prefix.c_str(), band.c_str(), band.c_str()});
        said += (i == 0 ? " " : ", ") + band + " " + std::string(callStatusText(status));
      }
      output_.out(said + "\n");
    }
  }

  // The final summary: the log as it stands, from what was scored where the log is as it
  // was scored, else scored as the plain run scores it; when the log cannot be read now,
  // the summary last scored. Returns the exit code.
  int finish(follow::LogFollower& follower) {
    update(follower.lastLook(), true);
    const bool reusable = current_ && inTimeOrder_ && !o_.report && o_.chartFile.empty();
    if (reusable) return printLastScored();
    std::string why;
    if (follower.unreadable()) {
      why = follower.lastLook().change == follow::LogChange::kMissing || !fs::exists(fs::path(utf8Path(o_.logPath)))
                ? "is gone"
                : "is not a file";
    } else {
      std::string notes;
      try {
        // The follower has played every QSO as it came, counted by the contest or not; the
        // final summary scores the same ones.
        Options whole = o_;
        whole.all = true;
        const ScoredLog scored = scoreLogFile(whole, notes);
        notes += skippedNote(scored.findings);
        std::string out = printedRun(o_, scored.played, scored.findings);
        addRunFigures(o_, scored.played, out);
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

  std::string notAFileNote() const {
    return "norvel-host: " + logName_ + " is not a file (a folder, a device or a pipe): waiting for it to be one again\n";
  }

  const CountryFile* countries() const { return countries_ ? &*countries_ : nullptr; }

  void rescore(std::string_view text, bool atStart, bool toTheEnd) {
    QsoList qsos;
    LogRead read = readLog(text, {.strict = o_.strict, .growing = true, .countries = countries()}, qsos);
    if (const std::string note = skippedNote(read.log.findings); !note.empty()) output_.err(note);
    records_ = read.records;
    // Without a QSO (a log emptied before it is written again) the plug-in keeps what it
    // had: the next text is played from the reset.
    inStep_ = !qsos.empty();
    current_ = false;
    if (qsos.empty()) return;
    std::vector<std::uint32_t> order = qsos.timeOrder();
    const OwnStation own = ownStation(o_, read.station, qsos.time(order.front()), qsos.time(order.back()), countries());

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
    if (atStart && liveFigures()) {
      play.scoreAfter = hourEnds(qsos, order);
    } else if (!atStart) {
      // And after the last QSO, for the score window's projection.
      play.scoreAfter = [&](std::size_t i) {
        return arrivedAt[i] || i + 1 == order.size() || arrivedAt[i + 1];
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
    findings_ = std::move(read.log.findings);
    current_ = true;
    inTimeOrder_ = true;
    if (atStart) {
      // The first summary comes before the figures that only later lines and the page show;
      // the QSOs themselves are listed only where those are made of them.
      const RunResult run = describe(qsos_, order_, Played(played_), o_.rates);
      std::string out = printedRun(o_, run, findings_);
      if (o_.rates) out += "\n" + rates::rateTable(rateReport(o_, run));
      output_.out(out);
      if (liveFigures() && !o_.rates) {
        keepFigures(describe(qsos_, order_, Played(played_), true));
      } else {
        keepFigures(run);
      }
    } else {
      const RunResult run = describe(qsos_, order_, Played(played_), true);
      keepFigures(run);
      const auto scores = scoresByPlace(run.scores, run.played.size());
      long long previous = 0;
      for (std::size_t i = 0; i < run.played.size(); ++i) {
        const long long after = scores[i].value_or(previous);
        // At its place in time: the score once it was added there, and what it added.
        if (arrivedAt[i]) output_.out(qsoLine(run.played[i], after, after - previous));
        previous = after;
      }
      if (scoredBefore) {
        output_.out("rescored the rewritten log: score " + std::to_string(score_) + " " +
                    signedChange(score_ - before) + "\n" + liveLines());
      }
    }
    header_ = follow::stationHeader(work_);
    publish(true);
  }

  // The records appended to the log, onto the same list, each played on top of what the
  // plug-in holds as the host plays a QSO the operator logs.
  void append(std::string_view text, std::size_t from) {
    const std::size_t first = qsos_.size();
    LogRead read = readLog(text.substr(from),
                           {.strict = o_.strict, .growing = true, .countries = countries(),
                            .recordsBefore = records_, .bytesBefore = from},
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
      if (const auto score = summaryScore(played_.summary)) played_.scores.push_back({place, *score});
      if (!order_.empty() && qsos_.time(at).dayCount < qsos_.time(order_.back()).dayCount) inTimeOrder_ = false;
      order_.push_back(at);
      const bool scored = !played_.scores.empty() && played_.scores.back().place == place;
      const long long after = scored ? played_.scores.back().score : score_;
      const Qso q = playedQso(qsos_, at, played_.answers[place]);
      const std::string line = qsoLine(q, after, after - score_);
      score_ = after;
      liveRates_.add(q, after);
      missing_.add(q);
      if (!counting_ || arrived(q)) output_.out(line + liveLines(q.country));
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
  // country lacks.
  std::string liveLines(std::string_view country = {}) const {
    std::string lines;
    if (o_.mults && !country.empty()) {
      if (const std::string line = missing_.line(country); !line.empty()) lines += line + "\n";
    }
    if (o_.rates) {
      for (const std::string& line : rateLines()) lines += line + "\n";
    }
    return lines;
  }

  std::vector<std::string> rateLines() const {
    const rates::RateReport report = liveRates_.report();
    return {rates::rateLine(report), rates::nowLine(report), rates::projectionLine(report)};
  }

  // Whether the QSOs as played are kept for figures: the live lines, the page.
  bool liveFigures() const { return o_.rates || o_.mults || online(); }

  bool online() const {
#if defined(_WIN32)
    return poster_ != nullptr;
#else
    return poster_ != nullptr || server_ != nullptr;
#endif
  }

  void startOnline() {
    if (!o_.postUrl.empty()) {
      post::PosterOptions posting;
      posting.url = post::parsePostUrl(o_.postUrl);
      // Read once, here; never repeated in a note or kept past the poster.
      posting.login = o_.postLogin.empty() ? post::loginFromEnvironment()
                                           : std::optional(post::loginFromFile(utf8Path(o_.postLogin)));
      posting.software = {"norvel-host", NORVEL_VERSION};
      posting.interval = o_.postInterval;
      posting.firstRetry = std::min(posting.firstRetry, o_.postInterval);
      poster_ = std::make_unique<post::ScorePoster>(std::move(posting), output_.err);
    }
#if !defined(_WIN32)
    if (!o_.serveAddress.empty()) {
      server_ = std::make_unique<serve::PageServer>(serve::parseServeAddress(o_.serveAddress));
      output_.err("norvel-host: the score page is at http://" + serveHost() + ":" + std::to_string(server_->port()) +
                  "/\n");
    }
#endif
  }

#if !defined(_WIN32)
  std::string serveHost() const {
    const std::string host = serve::parseServeAddress(o_.serveAddress).host;
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
  }
#endif

  // The score as it stands to the scoreboard and the page: the summary read once, the
  // chart drawn at most once a second (a fast log pays for it once, not per QSO) unless
  // the log was played anew.
  void publish([[maybe_unused]] bool anew) {
    if (!online() || !own_) return;
    const std::optional<SummaryNumbers> numbers = readSummary(played_.summary);
    const std::optional<SummaryTitle> title = summaryTitle(played_.summary);
    if (!numbers || !title) return;
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string contest = o_.contestName.empty() ? title->contest : o_.contestName;
    if (poster_) {
      post::ScoreSnapshot s;
      s.contest = contest;
      s.call = title->call;
      s.operators = header_.operators.empty() ? title->call : header_.operators;
      s.category = header_.category;
      s.bands = numbers->bands;
      s.total = numbers->total;
      s.score = numbers->score;
      s.utcSeconds = now;
      poster_->update(std::move(s));
    }
#if !defined(_WIN32)
    if (server_) {
      serve::PageSnapshot page;
      page.call = title->call;
      page.contest = contest;
      page.bands = numbers->bands;
      page.total = numbers->total;
      page.score = numbers->score;
      page.utcSeconds = now;
      page.rateLines = rateLines();
      const auto clock = std::chrono::steady_clock::now();
      chartStale_ = true;
      if (anew || clock - chartDrawn_ >= kChartEvery) drawChart(*title, clock);
      page.chartSvg = chartSvg_;
      pageShown_ = page;
      server_->update(std::move(page));
    }
#endif
  }

 public:
  // Between the log's changes: a chart left behind by a fast burst of QSOs is drawn now.
  void idle() {
#if !defined(_WIN32)
    const auto clock = std::chrono::steady_clock::now();
    if (!server_ || !chartStale_ || clock - chartDrawn_ < kChartEvery || !pageShown_) return;
    const std::optional<SummaryTitle> title = summaryTitle(played_.summary);
    if (!title) return;
    drawChart(*title, clock);
    pageShown_->chartSvg = chartSvg_;
    server_->update(*pageShown_);
#endif
  }

  // The last score to the scoreboard once more, waited for at most a few seconds.
  void finishOnline() {
    if (poster_) poster_->finish(kFinalPostWait);
  }

 private:
#if !defined(_WIN32)
  void drawChart(const SummaryTitle& title, std::chrono::steady_clock::time_point clock) {
    const RunResult run = describe(qsos_, order_, Played(played_), true);
    chartSvg_ = chart::scoreChartSvg(rateReport(o_, run), {title.call, title.contest, title.year});
    chartDrawn_ = clock;
    chartStale_ = false;
  }
#endif

  int printLastScored() {
    std::string notes;
    const std::optional<CheckPartial> scp =
        o_.check || o_.json ? loadCheckPartial(o_.data, notes) : std::nullopt;
    const RunResult run = describe(qsos_, order_, Played(played_), true);
    Findings findings = findings_;
    const Findings answers = qsoFindings(run.played, {scp ? &*scp : nullptr, o_.start, o_.end});
    findings.insert(findings.end(), answers.begin(), answers.end());
    findings = inFileOrder(std::move(findings));
    notes += skippedNote(findings);
    std::string out = printedRun(o_, run, findings);
    addRunFigures(o_, run, out);
    output_.err(notes);
    output_.out(out);
    return kExitOk;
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
  Played played_;  // what the plug-in said of them, and its last summary
  Findings findings_;  // the reader's, of the text scored
  bool inStep_ = false;  // the plug-in holds the log's QSOs
  bool current_ = false;  // ... and the log as it was last read
  bool inTimeOrder_ = true;  // no QSO came later than one logged after it
  bool counting_ = false;  // inLog_ follows the list
  std::unordered_map<std::string, int> inLog_, seen_;  // QSOs by identity: now, and the most ever
  std::size_t records_ = 0;  // in the log's complete text so far

  // The score window kept up as QSOs come, and the score on the net and on a screen.
  follow::LiveRates liveRates_{rateOptions(o_)};
  follow::MissingBands missing_;
  follow::StationHeader header_;
  std::unique_ptr<post::ScorePoster> poster_;
  static constexpr std::chrono::seconds kFinalPostWait{10};
#if !defined(_WIN32)
  std::unique_ptr<serve::PageServer> server_;
  static constexpr std::chrono::seconds kChartEvery{1};
  std::chrono::steady_clock::time_point chartDrawn_{};
  bool chartStale_ = false;
  std::string chartSvg_;
  std::optional<serve::PageSnapshot> pageShown_;
#endif
};

bool isTerminal(std::FILE* file) {
#if defined(_WIN32)
  return _isatty(_fileno(file)) != 0;
#else
  return ::isatty(fileno(file)) != 0;
#endif
}

}  // namespace

int followLog(const Options& options, const LiveOutput& unlocked, const follow::StopSignal& stop) {
  const fs::path log = fs::absolute(utf8Path(options.logPath));
  // The poster's notes come from its own thread: one writer at a time keeps lines whole.
  std::mutex writing;
  const auto locked = [&writing](const std::function<void(std::string_view)>& write) {
    return [&writing, &write](std::string_view text) {
      std::lock_guard<std::mutex> hold(writing);
      write(text);
    };
  };
  const LiveOutput output{locked(unlocked.out), locked(unlocked.err)};
  try {
    follow::LogFollower follower(log, stop);
    // The log's first look goes on beside the loading of the country file and the plug-in.
    std::future<follow::LogUpdate> firstLook =
        std::async(std::launch::async, [&follower] { return follower.current(); });
    LiveSession session(options, output, utf8Path(options.logPath), stop);
    session.start(firstLook.get());
    while (!follower.stopped()) {
      if (const auto update = follower.next()) session.update(*update);
      session.answer(stop.takeLines());
      session.idle();
    }
    // Lines typed just before the end of input are answered too.
    session.answer(stop.takeLines());
    const int code = session.finish(follower);
    session.finishOnline();
    return code;
  } catch (const std::exception& e) {
    output.err(std::string("norvel-host: ") + e.what() + "\n");
    return kExitFailed;
  }
}

HostOutput runLive(const Options& options) {
  follow::StopSignal stop;
  stop.catchInterrupt();
  // The header form of --report reads the terminal: a reader of standard input would take
  // the operator's answers, so there Ctrl-C alone ends the run.
  // Each line typed before the end is a call to check.
  if (!(options.report && isTerminal(stdin))) stop.stopAtEndOf(stdin, true);
#if defined(_WIN32)
  // Each piece in one call into the system, its line feeds made CR LF beforehand as text
  // mode makes them: text mode writes a line at a time (under Wine a round trip to its
  // server each): the first summary took 25 ms so at 100,000 QSOs.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  const auto print = [](std::FILE* stream) {
    return [stream](std::string_view text) {
#if defined(_WIN32)
      const std::string bytes = ReplaceAll(text, "\n", "\r\n");
#else
      const std::string_view bytes = text;
#endif
      std::fwrite(bytes.data(), 1, bytes.size(), stream);
      std::fflush(stream);
    };
  };
  HostOutput result;
  result.exitCode = followLog(options, {print(stdout), print(stderr)}, stop);
  return result;
}

}  // namespace norvel::host
