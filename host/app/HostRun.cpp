// Every mode runs the same steps in this order (play/ScoreLog): the data files, the log
// read onto one list of QSOs, the own station, the list played through the plug-in, the
// run described; then the figures and the printing. The follower (live/) runs them on the
// log as it grows.
#include "host/app/HostRun.h"

#include <exception>
#include <new>

#include "host/app/PluginVersion.h"
#include "host/log/LogRefusal.h"
#include "host/os/StateFolder.h"
#include "host/os/TextFile.h"
#include "host/show/RulesText.h"

namespace norvel::host {
namespace {

bool wantsHourScores(const Options& o) { return o.rates || !o.chartFile.empty() || !o.goalFile.empty(); }

// Notes are kept in result as they come: those made before a failure are said with it.
void scoreAndPrint(const Options& options, HostOutput& result) {
  const ScoreSettings settings = scoreSettings(options);
  const ScoredLog scored = scoreLog(settings, result.err);
  if (const auto lost = lossNote(scored.played)) {
    // The score would be wrong: say so and print none.
    result.err += "norvel-host: " + *lost + "\n";
    result.exitCode = kExitFailed;
    if (options.json) result.out = refusedJson(*lost, scored.findings);
    return;
  }
  if (!options.check && !options.json) result.err += skippedNote(scored.findings) + notScoredNote(scored.findings);
  const FigureRuns beside = scoreFigureRuns(settings, options.goalFile);
  FigureOptions figuresAsked = figureOptions(options);
  figuresAsked.period = scored.period;
  const RunFigures figures = runFigures(figuresAsked, scored.played, beside);
  if (!options.chartFile.empty()) writeWholeFile(options.chartFile, figures.chartSvg, "the chart");
  result.out = printedRun(printOptions(options), scored.played, scored.findings, figures, scored.qsos.get());
  result.binary = options.raw;
  if (scored.reportRefused) {
    result.err += "norvel-host: " + *scored.reportRefused + "\n";
    result.exitCode = kExitFailed;
  }
}

}  // namespace

ScoreSettings scoreSettings(const Options& o) {
  ScoreSettings s;
  s.logPath = o.logPath;
  s.pluginPath = o.pluginPath;
  s.workdir = o.workdir;
  s.data = o.data;
  s.station = o.station;
  s.period = o.period;
  s.all = o.all;
  s.strict = o.strict;
  s.submode = o.submode;
  s.report = o.report;
  s.templateFile = o.templateFile;
  s.outputFile = o.outputFile;
  s.findings = o.check || o.json;
  s.answers = s.findings || wantsHourScores(o) || o.mults;
  s.askExchange = s.findings;
  s.hourScores = wantsHourScores(o);
  return s;
}

PrintOptions printOptions(const Options& o) {
  return {.json = o.json, .check = o.check, .raw = o.raw, .rates = o.rates, .checks = o.checks};
}

FigureOptions figureOptions(const Options& o) {
  return {.rates = o.rates, .mults = o.mults, .chart = !o.chartFile.empty(), .breakMinutes = o.breakMinutes,
          .period = o.period};
}

LiveSettings liveSettings(const Options& o) {
  LiveSettings s;
  s.score = scoreSettings(o);
  s.print = printOptions(o);
  s.figures = figureOptions(o);
  s.goalFile = o.goalFile;
  s.chartFile = o.chartFile;
  s.post = {.url = o.postUrl, .login = o.postLogin, .contestName = o.contestName, .interval = o.postInterval};
  s.serveAddress = o.serveAddress;
  s.verbose = o.verbose;
  s.readInput = !o.noInput;
  return s;
}

HostOutput runHost(const std::vector<std::string>& args) {
  HostOutput result;
  Options options;
  try {
    options = parseCommandLine(args);
  } catch (const UsageError& e) {
    result.err = std::string("norvel-host: ") + e.what() + "\nRun norvel-host --help for the options.\n";
    result.exitCode = kExitUsage;
    return result;
  }
  if (options.help) {
    result.out = usageText(stateFolderNote());
    return result;
  }
  if (options.rules) {
    result.out = rulesText();
    return result;
  }
  if (options.version) {
    VersionText version = versionText(options.pluginPath);
    result.out = std::move(version.out);
    result.err = std::move(version.err);
    if (!result.err.empty()) result.exitCode = kExitFailed;
    return result;
  }
  if (options.cross.check || options.cross.worker) return runCrossCheckMode(options, args);
  if (options.follow) {
    result.exitCode = runLive(liveSettings(options));
    return result;
  }
  std::string why;
  Findings found;  // what was found before the log was refused as a whole
  try {
    scoreAndPrint(options, result);
    return result;
  } catch (const std::bad_alloc&) {
    why = "not enough memory to score " + options.logPath;
  } catch (const AdifError& e) {  // also a record that cannot become a QSO
    why = options.logPath + ": " + e.what();
  } catch (const LogRefusal& e) {
    why = e.what();
    found = e.findings;
  } catch (const std::exception& e) {
    why = e.what();
  }
  result.err += "norvel-host: " + why + "\n";
  if (options.json) result.out = refusedJson(why, found);
  result.exitCode = kExitFailed;
  return result;
}

}  // namespace norvel::host
