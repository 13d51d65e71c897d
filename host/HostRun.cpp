#include "host/HostRun.h"

#include <exception>
#include <filesystem>
#include <optional>

#include "host/AdifReader.h"
#include "host/CheckReport.h"
#include "host/CommandLine.h"
#include "host/CountryFile.h"
#include "host/OwnStation.h"
#include "host/QsoMapping.h"
#include "host/ScoringRun.h"
#include "host/SummaryJson.h"
#include "loader/PluginLibrary.h"
#include "loader/ProgramFolder.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

// Where the country file is looked for when none is named: beside the program (as the
// release archive suggests), then where Debian's hamradio-files package puts it.
std::vector<fs::path> defaultCountryFiles() {
  std::vector<fs::path> places{programFolder() / "cty.dat"};
#if !defined(_WIN32)
  places.emplace_back("/usr/share/hamradio-files/cty.dat");
#endif
  return places;
}

std::optional<CountryFile> countryFile(const Options& o, std::string& notes) {
  if (o.logCountries) return std::nullopt;
  if (!o.countryFile.empty()) return CountryFile::load(o.countryFile);
  std::string tried;
  for (const fs::path& place : defaultCountryFiles()) {
    std::error_code error;
    if (fs::is_regular_file(place, error)) return CountryFile::load(place.string());
    tried += (tried.empty() ? "" : ", ") + place.string();
  }
  notes += "norvel-host: no country file (looked for " + tried +
           "): countries come from the log's DXCC and CONT fields\n";
  return std::nullopt;
}

std::string pluginPath(const Options& o) {
  // A bare file name would send the loader through the library search path.
  if (!o.pluginPath.empty()) return fs::absolute(o.pluginPath).string();
  return pluginBesideProgram();
}

std::string printed(const Options& o, const RunResult& run) {
  if (o.json) {
    const auto numbers = readSummary(run.summary);
    if (!numbers) throw std::runtime_error("the plug-in's summary is not laid out as expected:\n" + run.summary);
    return summaryJson(*numbers, countChecks(run.checks));
  }
  std::string out = o.check ? checkReport(run.checks) + "\n" : std::string();
  out += run.summary;
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

}  // namespace

HostOutput runHost(const std::vector<std::string>& args) {
  HostOutput result;
  Options options;
  try {
    options = parseCommandLine(args);
  } catch (const UsageError& e) {
    result.err = std::string("norvel-host: ") + e.what() + "\n" + kUsage;
    result.exitCode = kExitUsage;
    return result;
  }
  if (options.help) {
    result.out = kUsage;
    return result;
  }
  try {
    const AdifLog log = readAdifFile(options.logPath);
    const std::optional<CountryFile> countries = countryFile(options, result.err);
    const CountryFile* resolver = countries ? &*countries : nullptr;
    std::vector<HostQso> qsos = hostQsos(log.records, resolver);
    const OwnStation own = ownStation(options, log, qsos, resolver);
    PluginLibrary plugin(pluginPath(options));
    result.out = printed(options, scoreLog(plugin.api(), own, qsos, options.report));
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
