#include "host/HostRun.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>

#include "host/adif/AdifReader.h"
#include "host/country/CheckPartial.h"
#include "host/output/CheckReport.h"
#include "host/CommandLine.h"
#include "host/output/ContestChecks.h"
#include "host/country/CountryFile.h"
#include "host/follow/LiveRun.h"
#include "host/run/OwnStation.h"
#include "host/adif/QsoMapping.h"
#include "host/run/ReportFiles.h"
#include "host/output/RunFigures.h"
#include "host/run/ScoringRun.h"
#include "host/run/StateFolder.h"
#include "host/output/SummaryJson.h"
#include "host/files/TextFile.h"
#include "host/files/Utf8Path.h"
#include "loader/PluginLibrary.h"
#include "loader/ProgramFolder.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

// A data file named nowhere is looked for beside the program (as the release archive has
// it), then where Debian's hamradio-files package puts it.
std::optional<fs::path> dataFile(const char* name) {
  std::vector<fs::path> places{programFolder() / name};
#if !defined(_WIN32)
  places.push_back(fs::path("/usr/share/hamradio-files") / name);
#endif
  for (const fs::path& place : places) {
    std::error_code error;
    if (fs::is_regular_file(place, error)) return place;
  }
  return std::nullopt;
}

std::string defaultPlaces(const char* name) {
  std::string places = utf8Text(programFolder() / name);
#if !defined(_WIN32)
  places += ", " + utf8Text(fs::path("/usr/share/hamradio-files") / name);
#endif
  return places;
}

std::optional<CountryFile> countryFile(const Options& o, std::string& notes) {
  if (o.logCountries) return std::nullopt;
  std::optional<fs::path> cty = o.countryFile.empty() ? dataFile("cty.dat") : utf8Path(o.countryFile);
  if (!cty) {
    notes += "norvel-host: no country file (looked for " + defaultPlaces("cty.dat") +
             "): countries come from the log's DXCC and CONT fields\n";
    return std::nullopt;
  }
  CountryFile file = CountryFile::load(utf8Text(*cty));
  if (o.wae) return file;
  // cty.csv comes beside cty.dat and gives each entity its DXCC number.
  const fs::path csv = cty->parent_path() / "cty.csv";
  std::error_code error;
  if (fs::is_regular_file(csv, error)) {
    file.foldIntoDxccFile(utf8Text(csv));
  } else {
    notes += "norvel-host: no " + utf8Text(csv) + ": the WAE-only entities (Sicily, Shetland ...) count apart\n";
  }
  return file;
}

std::optional<CheckPartial> checkPartial(const Options& o, std::string& notes) {
  if (o.noScp || !(o.check || o.json)) return std::nullopt;
  if (!o.scpFile.empty()) return CheckPartial::load(o.scpFile);
  if (const auto found = dataFile("MASTER.SCP")) return CheckPartial::load(utf8Text(*found));
  notes += "norvel-host: no MASTER.SCP (looked for " + defaultPlaces("MASTER.SCP") + "): calls are not looked up\n";
  return std::nullopt;
}

fs::path pluginPath(const Options& o) {
  // A bare file name would send the loader through the library search path.
  if (!o.pluginPath.empty()) return fs::absolute(utf8Path(o.pluginPath));
  return utf8Path(pluginBesideProgram());
}

fs::path workFolder(const Options& o) {
  return fs::absolute(o.workdir.empty() ? defaultStateFolder() : utf8Path(o.workdir));
}

// The summary with the platform's line ends (on Windows the stream makes CR LF of them).
std::string withLineFeeds(const std::string& summary) {
  std::string out;
  out.reserve(summary.size() + 1);
  for (std::size_t i = 0; i < summary.size(); ++i) {
    if (summary[i] == '\r' && i + 1 < summary.size() && summary[i + 1] == '\n') continue;
    out += summary[i];
  }
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

std::string printed(const Options& o, const RunResult& run, const Findings& findings) {
  if (o.json) {
    const auto numbers = readSummary(run.summary);
    if (!numbers) throw std::runtime_error("the plug-in's summary is not laid out as expected:\n" + run.summary);
    return summaryJson(*numbers, countChecks(run.checks), findings);
  }
  std::string out = o.check ? checkReport(findings, run.checks) + "\n" : std::string();
  return out + (o.raw ? run.summary : withLineFeeds(run.summary));
}

// Where the report goes for the user: --output, else the current folder under its name.
void deliverReport(const Options& o, const fs::path& work, const fs::path& here, const ReportWatch& watch,
                   std::string& notes) {
  const auto report = watch.written();
  if (!report) {
    notes += "norvel-host: the plug-in wrote no report in " + utf8Text(work) + "\n";
    return;
  }
  const fs::path target = o.outputFile.empty() ? here / report->filename() : here / utf8Path(o.outputFile);
  std::error_code error;
  if (fs::equivalent(*report, target, error)) return;
  fs::copy_file(*report, target, fs::copy_options::overwrite_existing, error);
  if (error) throw FileError("cannot copy the report to " + utf8Text(target) + ": " + error.message());
  notes += "norvel-host: report " + utf8Text(target) + "\n";
}

}  // namespace

namespace {

// The log read record by record straight into a compact list, the text let go before the
// plug-in fills its store. What the reading throws comes out as if the log had been read
// whole first: a country file that cannot be loaded is reported only for a readable log.
struct ReadLog {
  AdifLog log;  // its header and findings; its records are in qsos
  Findings mappingNotes;
  QsoList qsos;
  LogStation station;
  std::size_t records = 0;
};

ReadLog readLog(const Options& options, const std::optional<CountryFile>& countries, bool mapped) {
  ReadLog read;
  const CountryFile* resolver = countries ? &*countries : nullptr;
  const QsoReadOptions mapping{.strict = options.strict, .notes = &read.mappingNotes};
  QsoMappingBuffers buffers;
  std::exception_ptr refused;  // strictly, the first record that cannot be a QSO, once the whole log is read
  const FileBytes file(options.logPath);
  const std::size_t bytes = file.text().size();
  read.log = readAdif(file.text(), {.strict = options.strict}, [&](const AdifRecordView& r) {
    ++read.records;
    // Once a few records show their size, room for all of them: no copy of the list as it grows.
    constexpr std::size_t kSampleRecords = 1000;
    if (read.records == kSampleRecords && r.offset > 0) read.qsos.reserve(bytes / r.offset * kSampleRecords * 11 / 10);
    if (!mapped) return;
    read.station.take(r);
    if (refused) return;
    try {
      read.qsos.add(mapQso(r, resolver, mapping, buffers), r.number, r.offset);
    } catch (const QsoFieldError& e) {
      if (options.strict) {
        refused = std::current_exception();
        return;
      }
      const std::string why = e.what();
      read.mappingNotes.push_back({r.number, r.offset, "skipped", why.substr(why.find("): ") + 3) + ": skipped"});
    }
  });
  if (refused) std::rethrow_exception(refused);
  return read;
}

}  // namespace

ScoredLog scoreLogFile(const Options& options, std::string& notes, bool withChecks) {
  // The log is mapped as it is read, so the country file comes first; its notes and errors
  // keep their place after the log's.
  std::string countryNotes;
  std::optional<CountryFile> countries;
  std::exception_ptr countryError;
  try {
    countries = countryFile(options, countryNotes);
  } catch (...) {
    countryError = std::current_exception();
  }
  ReadLog read = readLog(options, countries, !countryError);
  if (countryError) std::rethrow_exception(countryError);
  notes += countryNotes;
  const CountryFile* resolver = countries ? &*countries : nullptr;
  Findings findings = std::move(read.log.findings);
  findings.insert(findings.end(), read.mappingNotes.begin(), read.mappingNotes.end());
  if (read.qsos.empty()) {
    if (read.records == 0 && countKind(findings, "unfinished") == 0) throw std::runtime_error("the log holds no QSOs");
    std::string listed;
    for (const Finding& f : inFileOrder(findings)) listed += "  " + findingLine(f) + "\n";
    throw std::runtime_error("no record of the log is a QSO:\n" + listed);
  }
  const std::vector<std::uint32_t> order = read.qsos.timeOrder();
  const OwnStation own =
      ownStation(options, read.station, read.qsos.time(order.front()), read.qsos.time(order.back()), resolver);
  const std::optional<CheckPartial> scp = checkPartial(options, notes);

  const fs::path here = fs::current_path();
  const fs::path plugin = pluginPath(options);
  const fs::path work = workFolder(options);
  std::optional<TemplateForOneRun> header;
  if (options.report && !options.templateFile.empty()) header.emplace(work, options.templateFile);
  PlayedList said;
  std::optional<ReportWatch> watch;
  {
    WorkingFolder inWork(work);
    if (options.report) watch.emplace(work);
    PluginLibrary library(utf8Text(plugin));
    said = playList(library.api(), own, read.qsos, order,
                    {.reportMode = options.report, .scoreEach = wantsScoreEach(options)});
  }
  if (watch) deliverReport(options, work, here, *watch, notes);
  RunResult played;
  if (withChecks) {
    played = describe(read.qsos, order, std::move(said));
  } else {
    played.summary = std::move(said.summary);
    played.mustCount = read.qsos.distinctCallBands();
  }

  const Findings answers = qsoFindings(played.checks, {scp ? &*scp : nullptr, options.start, options.end});
  findings.insert(findings.end(), answers.begin(), answers.end());
  return {std::move(played), inFileOrder(std::move(findings))};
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
  if (options.follow) return runLive(options);
  try {
    const ScoredLog scored = scoreLogFile(options, result.err, options.check || options.json || wantsScoreEach(options));
    if (const auto lost = lossNote(scored.played)) {
      // The score would be wrong: say so and print none.
      result.err += "norvel-host: " + *lost + "\n";
      result.exitCode = kExitFailed;
      return result;
    }
    if (!options.check && !options.json) result.err += skippedNote(scored.findings);
    std::string out = printed(options, scored.played, scored.findings);
    addRunFigures(options, scored.played, out);
    result.out = std::move(out);
    result.binary = options.raw;
  } catch (const AdifError& e) {  // also a record that cannot become a QSO
    result.err += "norvel-host: " + options.logPath + ": " + e.what() + "\n";
    result.exitCode = kExitFailed;
  } catch (const std::exception& e) {
    result.err += std::string("norvel-host: ") + e.what() + "\n";
    result.exitCode = kExitFailed;
  }
  return result;
}

std::optional<CountryFile> countryFileFor(const Options& options, std::string& notes) {
  return countryFile(options, notes);
}
fs::path pluginPathFor(const Options& options) { return pluginPath(options); }
fs::path workFolderFor(const Options& options) { return workFolder(options); }
std::string printedRun(const Options& options, const RunResult& run, const Findings& findings) {
  return printed(options, run, findings);
}

}  // namespace norvel::host
