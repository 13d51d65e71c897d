// Every mode runs the same steps in this order: the data files, the log read onto one
// list of QSOs, the own station, the list played through the plug-in, the run described,
// then printed. The follower (follow/LiveRun.cpp) runs them on the log as it grows.
#include "host/app/HostRun.h"

#include <exception>
#include <filesystem>
#include <future>
#include <optional>

#include "host/log/cabrillo/CabrilloKinds.h"
#include "host/log/country/DataFiles.h"
#include "host/os/TextFile.h"
#include "host/live/LiveRun.h"
#include "host/show/CheckReport.h"
#include "host/play/ContestChecks.h"
#include "host/show/Printed.h"
#include "host/app/RunFigures.h"
#include "host/log/LogRead.h"
#include "host/play/OwnStation.h"
#include "host/app/PluginVersion.h"
#include "host/play/ReportFiles.h"
#include "host/os/ScratchFolder.h"
#include "host/os/StateFolder.h"
#include "host/os/Utf8Path.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

std::runtime_error noQsos(const LogRead& read, const Findings& findings) {
  if (read.records == 0 && countKind(findings, "unfinished") == 0) return std::runtime_error("the log holds no QSOs");
  // The first few say what is wrong; a log of nothing else would make a message as long.
  constexpr std::size_t kListed = 5;
  std::string listed;
  std::size_t shown = 0, more = 0;
  for (const Finding& f : inFileOrder(findings)) {
    if (shown++ < kListed) {
      listed += "  " + findingLine(f) + "\n";
    } else {
      more += 1 + f.more;
    }
  }
  if (more > 0) listed += "  and " + std::to_string(more) + " more findings, not listed\n";
  return std::runtime_error("no record of the log is a QSO:\n" + listed);
}

// Every QSO of the log is one the contest does not count.
std::runtime_error noneCounts(const QsoList& qsos, const Findings& notScored) {
  constexpr std::size_t kShown = 3;
  std::string listed;
  for (std::size_t i = 0; i < notScored.size() && i < kShown; ++i) listed += "  " + findingLine(notScored[i]) + "\n";
  if (notScored.size() > kShown) listed += "  ... and " + std::to_string(notScored.size() - kShown) + " more\n";
  listed.pop_back();  // runHost ends the message
  return std::runtime_error("none of the log's " + std::to_string(qsos.size()) +
                            " QSOs counts for the contest (on 160, 80, 40, 20, 15 or 10 m, in PSK, inside --start "
                            "and --end); --all scores them all:\n" + listed);
}

// What a log robot would object to in the report the run wrote, and its claim against the
// plug-in's score.
Findings reportFindings(const fs::path& report, std::optional<int> score) {
  const FileBytes file(utf8Text(report));
  CabrilloLog written = readCabrillo(file.text(), {}, [](const AdifRecordView&) {});
  if (score) {
    if (auto mismatch = claimedScoreMismatch(written, *score)) written.findings.push_back(std::move(*mismatch));
  }
  for (Finding& f : written.findings) {
    f.file = utf8Text(report.filename());
    f.byLine = true;
  }
  return std::move(written.findings);
}

}  // namespace

ScoredLog scoreLogFile(const Options& options, std::string& notes, bool withChecks) {
  // The log is mapped as it is read, so the country file must be there before the first
  // QSO; it loads while the log's text is opened and read. Its notes and errors keep their
  // place after the log's: a country file that cannot be loaded is reported only for a
  // readable log.
  std::string countryNotes;
  CountriesLoading countries(
      std::async(std::launch::async, [&options, &countryNotes] { return loadCountryFile(options.data, countryNotes); }));
  auto qsos = std::make_unique<QsoList>();
  LogRead read;
  {
    const FileBytes file(options.logPath);
    read = readLog(file.text(), {.strict = options.strict, .awaitCountries = &countries}, *qsos);
  }
  const CountryFile* resolver = countries.get();
  notes += countryNotes;
  Findings findings = std::move(read.log.findings);
  if (qsos->empty()) throw noQsos(read, findings);

  std::vector<std::uint32_t> order = qsos->timeOrder();
  const ContestPeriod period{options.start, options.end};
  if (!options.all) {
    Counted counted = countedQsos(*qsos, order, period);
    for (Finding& f : counted.notScored) f.byLine = read.cabrillo.has_value();
    if (counted.order.empty()) throw noneCounts(*qsos, counted.notScored);
    order = std::move(counted.order);
    findings.insert(findings.end(), counted.notScored.begin(), counted.notScored.end());
  }
  const OwnStation own =
      ownStation(options, read.station, qsos->time(order.front()), qsos->time(order.back()), resolver);
  const std::optional<CheckPartial> scp =
      options.check || options.json ? loadCheckPartial(options.data, notes) : std::nullopt;

  // A report run plays in a folder of its own inside the working folder, entered after the
  // reset: the plug-in keeps its settings file where it found it at the reset, the shared
  // one, and meets no other run's template or report.
  const fs::path here = fs::current_path();
  // The score at every hour's end is asked where the operator's claim is not saved each time.
  std::optional<ScratchFolder> scratch;
  if (wantsHourScores(options) && !options.report) scratch.emplace();
  const fs::path work = scratch ? scratch->path() : workFolder(options);
  std::optional<ReportFolder> reportFolder;
  if (options.report) reportFolder.emplace(work, options.templateFile);
  Played said;
  std::future<std::size_t> distinct;
  {
    WorkingFolder inWork(work);
    std::optional<WorkingFolder> inReportFolder;
    PluginLibrary library(utf8Text(pluginPath(options)));
    PlayOptions play = playOptions(options, *qsos, order);
    if (reportFolder) play.afterReset = [&] { inReportFolder.emplace(reportFolder->path()); };
    // What the summary must count, counted beside the plug-in when it is not asked.
    play.ask = withChecks;
    play.askExchange = options.check || options.json;
    if (!play.ask) distinct = std::async(std::launch::async, [&] { return qsos->distinctCallBands(order); });
    said = playList(library.api(), own, *qsos, order, play);
  }
  const std::optional<int> score = summaryScore(said.summary);
  if (reportFolder && (options.check || options.json)) {
    if (const auto report = reportFolder->report()) {
      const Findings objections = reportFindings(*report, score);
      findings.insert(findings.end(), objections.begin(), objections.end());
    }
  }
  if (read.cabrillo && score) {
    if (auto mismatch = claimedScoreMismatch(*read.cabrillo, *score)) findings.push_back(std::move(*mismatch));
  }
  std::optional<std::string> refused;
  if (reportFolder) refused = reportFolder->deliver(options, here, notes);

  RunResult played =
      describe(*qsos, order, std::move(said), withChecks, distinct.valid() ? std::optional(distinct.get()) : std::nullopt);
  // What the plug-in said of each QSO is shown by --check and --json alone; the rates, the
  // chart and the multipliers need the QSOs, not their findings.
  if (options.check || options.json) {
    Findings answers = qsoFindings(played.played, {scp ? &*scp : nullptr, period, qsos.get()});
    // A Cabrillo log's records are its QSO lines, and the operator finds them by line.
    for (Finding& f : answers) f.byLine = read.cabrillo.has_value();
    findings.insert(findings.end(), answers.begin(), answers.end());
  }
  return {std::move(qsos), std::move(played), inFileOrder(std::move(findings)), std::move(refused)};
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
  if (options.version) {
    VersionText version = versionText(options);
    result.out = std::move(version.out);
    result.err = std::move(version.err);
    if (!result.err.empty()) result.exitCode = kExitFailed;
    return result;
  }
  if (options.follow) return runLive(options);
  try {
    const ScoredLog scored = scoreLogFile(options, result.err, options.check || options.json || wantsPlayedQsos(options));
    if (const auto lost = lossNote(scored.played)) {
      // The score would be wrong: say so and print none.
      result.err += "norvel-host: " + *lost + "\n";
      result.exitCode = kExitFailed;
      return result;
    }
    if (!options.check && !options.json) result.err += skippedNote(scored.findings) + notScoredNote(scored.findings);
    std::string out = printedRun(options, scored.played, scored.findings);
    addRunFigures(options, scored.played, out);
    result.out = std::move(out);
    result.binary = options.raw;
    if (scored.reportRefused) {
      result.err += "norvel-host: " + *scored.reportRefused + "\n";
      result.exitCode = kExitFailed;
    }
  } catch (const AdifError& e) {  // also a record that cannot become a QSO
    result.err += "norvel-host: " + options.logPath + ": " + e.what() + "\n";
    result.exitCode = kExitFailed;
  } catch (const std::exception& e) {
    result.err += std::string("norvel-host: ") + e.what() + "\n";
    result.exitCode = kExitFailed;
  }
  return result;
}

}  // namespace norvel::host
