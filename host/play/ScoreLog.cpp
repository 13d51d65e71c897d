#include "host/play/ScoreLog.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <filesystem>
#include <future>
#include <vector>

#include "host/log/LogRead.h"
#include "host/log/LogRefusal.h"
#include "host/log/cabrillo/CabrilloKinds.h"
#include "host/os/ReportFiles.h"
#include "host/os/ScratchFolder.h"
#include "host/os/StateFolder.h"
#include "host/os/TextFile.h"
#include "host/os/Utf8Path.h"
#include "text/Quantity.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

LogRefusal noQsos(const LogRead& read, const Findings& findings) {
  const auto failed = [](const Finding& f) { return f.kind == "skipped" || f.kind == "unfinished" || f.kind == "bad-line"; };
  if (read.records == 0 && std::none_of(findings.begin(), findings.end(), failed)) {
    return LogRefusal("the log holds no QSOs", findings);
  }
  // The first few say what is wrong; a log of nothing else would make a message as long.
  constexpr std::size_t kListed = 5;
  std::string listed;
  std::size_t shown = 0, more = 0;
  for (const Finding& f : inFileOrder(findings)) {
    if (!failed(f)) continue;
    if (shown++ < kListed) {
      listed += "  " + findingLine(f) + "\n";
    } else {
      more += 1 + f.more;
    }
  }
  if (more > 0) listed += "  and " + quantity(static_cast<long long>(more), "more finding") + ", not listed\n";
  return LogRefusal((read.cabrillo ? "no QSO line of the log can be read:\n" : "no record of the log is a QSO:\n") + listed,
                    findings);
}

// Every QSO of the log is one the contest does not count; listed as the log has them.
LogRefusal noneCounts(const QsoList& qsos, Findings findings, Findings notScored) {
  notScored = inFileOrder(std::move(notScored));
  constexpr std::size_t kShown = 3;
  std::string listed;
  for (std::size_t i = 0; i < notScored.size() && i < kShown; ++i) listed += "  " + findingLine(notScored[i]) + "\n";
  if (notScored.size() > kShown) listed += "  ... and " + std::to_string(notScored.size() - kShown) + " more\n";
  listed.pop_back();  // the caller ends the message
  const std::string none = qsos.size() == 1 ? "the log's one QSO does not count"
                                             : "none of the log's " + std::to_string(qsos.size()) + " QSOs counts";
  findings.insert(findings.end(), std::make_move_iterator(notScored.begin()), std::make_move_iterator(notScored.end()));
  return LogRefusal(none + " for the contest (on 160, 80, 40, 20, 15 or 10 m, in PSK, in the contest "
                           "period); --all scores every QSO:\n" + listed,
                    inFileOrder(std::move(findings)));
}

// What a log robot would object to in the report the run wrote, and its claim against the
// plug-in's score, by line; the file each names is where the report goes.
Findings reportFindings(const fs::path& report, std::optional<int> score) {
  const FileBytes file(utf8Text(report));
  CabrilloLog written;
  try {
    written = readCabrillo(file.text(), {}, [](const AdifRecordView&) {});
  } catch (const CabrilloError& e) {
    // The report stands: the check says what a robot would make of it.
    written.findings.push_back({0, 0, "report-refused", std::string("a robot would refuse it, at ") + e.what()});
  }
  if (score) {
    if (auto mismatch = claimedScoreMismatch(written, *score)) written.findings.push_back(std::move(*mismatch));
  }
  for (Finding& f : written.findings) f.byLine = true;
  return std::move(written.findings);
}

// Where the operator finds the report: where --output put it, else under its own name in
// the current folder; in the state folder when it could not go there.
std::string deliveredName(const fs::path& report, const std::string& outputFile, const fs::path& work, bool refused) {
  if (refused) return utf8Text(work / report.filename());
  return outputFile.empty() ? utf8Text(report.filename()) : outputFile;
}

ReadForPlay readForPlay(const ScoreSettings& s, std::string& notes) {
  // The log is mapped as it is read, so the country file must be there before the first
  // QSO; it loads while the log's text is opened and read.
  CountriesLoading countries(s.data);
  ReadForPlay r;
  {
    const FileBytes file(s.logPath);
    r.read = readLog(file.text(), {.strict = s.strict, .awaitCountries = &countries, .submode = s.submode}, *r.qsos);
  }
  prepareForPlay(r, s, s.station, countries.countries(notes));
  return r;
}

}  // namespace

void prepareForPlay(ReadForPlay& r, const ScoreSettings& s, const StationOptions& station, const CountryFile* countries) {
  Findings& findings = r.read.log.findings;
  if (r.qsos->empty()) throw noQsos(r.read, findings);
  r.order = r.qsos->timeOrder();
  r.period = s.period;
  if (!s.all && !r.period.start && !r.period.end) r.period = busiestDay(*r.qsos, r.order);
  if (!s.all) {
    Counted counted = countedQsos(*r.qsos, r.order, r.period);
    for (Finding& f : counted.notScored) f.byLine = r.read.cabrillo.has_value();
    if (counted.order.empty()) throw noneCounts(*r.qsos, std::move(findings), std::move(counted.notScored));
    r.order = std::move(counted.order);
    findings.insert(findings.end(), std::make_move_iterator(counted.notScored.begin()),
                    std::make_move_iterator(counted.notScored.end()));
  }
  const QsoList& qsos = *r.qsos;
  r.own = ownStation(station, r.period.start, r.read.station, qsos.time(r.order.front()), qsos.time(r.order.back()),
                     countries);
}

PlayOptions playOptions(const ScoreSettings& s) {
  PlayOptions play{.reportMode = s.report, .ask = s.answers, .askExchange = s.askExchange};
  if (s.hourScores) play.scoreAfter = hourEndsAfter;
  return play;
}

ScoredLog scoreLog(const ScoreSettings& s, std::string& notes) {
  ReadForPlay r = readForPlay(s, notes);
  const QsoList& qsos = *r.qsos;
  Findings findings = std::move(r.read.log.findings);
  const std::optional<CheckPartial> scp = s.findings ? loadCheckPartial(s.data, notes) : std::nullopt;

  // A report run plays in a folder of its own inside the working folder, entered after the
  // reset: the plug-in keeps its settings file where it found it at the reset, the shared
  // one, and meets no other run's template or report. The score at every hour's end is
  // asked where the operator's claim is not saved each time.
  const fs::path here = fs::current_path();
  std::optional<ScratchFolder> scratch;
  if (s.hourScores && !s.report) scratch.emplace();
  const fs::path work = scratch ? scratch->path() : workFolder(s.workdir);
  std::optional<ReportFolder> reportFolder;
  if (s.report) reportFolder.emplace(work, s.templateFile);
  Played said;
  std::future<std::size_t> distinct;
  {
    WorkingFolder inWork(work);
    std::optional<WorkingFolder> inReportFolder;
    PluginLibrary library(utf8Text(pluginPath(s.pluginPath)));
    PlayOptions play = playOptions(s);
    if (reportFolder) play.afterReset = [&] { inReportFolder.emplace(reportFolder->path()); };
    // What the summary must count, counted beside the plug-in when it is not asked.
    if (!play.ask) distinct = std::async(std::launch::async, [&] { return qsos.distinctCallBands(r.order); });
    // The header form shows the claim saved last: this log scored first, it is this log's.
    if (s.report) playList(library.api(), r.own, qsos, r.order, {.ask = false});
    said = playList(library.api(), r.own, qsos, r.order, play);
  }
  const std::optional<int> score = summaryScore(said.summary);
  if (r.read.cabrillo && score) {
    if (auto mismatch = claimedScoreMismatch(*r.read.cabrillo, *score)) findings.push_back(std::move(*mismatch));
  }
  if (const auto title = summaryTitle(said.summary); r.read.cabrillo && title) {
    if (auto other = contestMismatch(*r.read.cabrillo, title->contest)) findings.push_back(std::move(*other));
  }
  std::optional<std::string> refused;
  if (reportFolder) {
    const std::optional<fs::path> report = reportFolder->report();
    // Read before it is delivered, named as where it went.
    const Findings objections = report && s.findings ? reportFindings(*report, score) : Findings{};
    refused = reportFolder->deliver(s.outputFile, here, notes);
    for (Finding f : objections) {
      f.file = deliveredName(*report, s.outputFile, work, refused.has_value());
      findings.push_back(std::move(f));
    }
  }

  RunResult played = describe(qsos, r.order, std::move(said), s.answers,
                              distinct.valid() ? std::optional(distinct.get()) : std::nullopt);
  // What the plug-in said of each QSO is shown by --check and --json alone; the rates, the
  // chart and the multipliers need the QSOs, not their findings.
  if (s.findings) {
    Findings answers = qsoFindings(played.played, {scp ? &*scp : nullptr, r.period, r.qsos.get()});
    // A Cabrillo log's records are its QSO lines, and the operator finds them by line.
    for (Finding& f : answers) f.byLine = r.read.cabrillo.has_value();
    findings.insert(findings.end(), std::make_move_iterator(answers.begin()), std::make_move_iterator(answers.end()));
  }
  return {std::move(r.qsos), std::move(played), inFileOrder(std::move(findings)), std::move(refused),
          r.read.cabrillo.has_value(), std::move(r.period)};
}

FigureRuns scoreFigureRuns(const ScoreSettings& run, const std::string& goalFile) {
  FigureRuns runs;
  std::string notes;  // the data files' notes were given for this run already
  if (run.report && run.hourScores) {
    ScoreSettings without = run;
    without.report = false;
    runs.plain = scoreLog(without, notes);
  }
  if (!goalFile.empty()) {
    ScoreSettings goal;
    goal.logPath = goalFile;
    goal.pluginPath = run.pluginPath;
    goal.data = run.data;
    goal.data.noScp = true;
    goal.station = run.station;
    goal.answers = true;
    goal.hourScores = true;
    try {
      runs.goal = scoreLog(goal, notes);
    } catch (const std::exception& e) {
      throw std::runtime_error("the goal " + goalFile + ": " + e.what());
    }
  }
  return runs;
}

}  // namespace norvel::host
