#include "host/CommandLine.h"

#include <algorithm>

#include <CLI/CLI.hpp>

#include "host/adif/HostDate.h"

namespace norvel::host {
namespace {

struct Texts {
  std::string start, end;
};

void declare(CLI::App& app, Options& o, Texts& t) {
  app.description("Scores an ADIF log through the plug-in, calling its entry points as the logging host does.");
  app.set_help_flag("-h,--help", "this text");
  // On Windows CLI11 would take "/work/log.adi" for an option /w; paths start with a slash there too.
  app.allow_windows_style_options(false);
  app.get_formatter()->column_width(22);
  // An option given twice takes its last value, so a script can override its defaults.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  const auto flag = [&app](const char* name, bool& target, const char* what) {
    return app.add_flag(name, target, what)->disable_flag_override();
  };
  flag("--check", o.check, "list the findings by record before the summary: what the reader passed over, what the "
                           "plug-in said, what a log checker would object to");
  flag("--json", o.json, "print the summary's numbers, the check counts and the findings as JSON");
  flag("--raw", o.raw, "print the summary byte for byte as the plug-in returned it (CR LF)");
  flag("--report", o.report, "report mode: the plug-in asks for the header and writes CALL.cbr; copied here");
  flag("--strict", o.strict, "refuse the log at its first flaw instead of skipping what cannot be a QSO");
  auto* cty = app.add_option("--cty", o.countryFile, "country file, cty.dat format; cty.csv beside it gives DXCC numbers")
                  ->type_name("FILE");
  flag("--no-cty", o.logCountries, "take country and continent from the log's DXCC and CONT fields")->excludes(cty);
  flag("--wae", o.wae, "count the WAE-only entities (Sicily, Shetland ...) apart from their DXCC entity");
  auto* scp = app.add_option("--scp", o.scpFile, "check-partial file for --check and --json")->type_name("FILE");
  flag("--no-scp", o.noScp, "look no call up in a check-partial file")->excludes(scp);
  app.add_option("--call", o.call, "own callsign (default: the log's STATION_CALLSIGN or OPERATOR)")->type_name("CALL");
  app.add_option("--country", o.country, "own country (default: resolved from the own callsign)")->type_name("ID");
  app.add_option("--continent", o.continent, "own continent (default: resolved from the own callsign)")->type_name("CC");
  app.add_option("--start", t.start, "contest start, YYYY-MM-DD[ HH:MM[:SS]] UTC (default: the first QSO)")
      ->type_name("DATE");
  app.add_option("--end", t.end, "contest end, as --start; --check lists the QSOs outside the period")->type_name("DATE");
  app.add_option("--plugin", o.pluginPath, "the plug-in library (default: the one beside this program)")
      ->type_name("FILE");
  app.add_option("--workdir", o.workdir, "run the plug-in in DIR instead of the state folder")->type_name("DIR");
  app.add_option("--output", o.outputFile, "with --report: copy the report to FILE")->type_name("FILE");
  app.add_option("--template", o.templateFile, "with --report: extra header lines from FILE for this run")
      ->type_name("FILE");
  auto* rates = flag("--rates", o.rates, "after the summary: QSOs per hour by band, the best and the recent rates, the "
                                         "breaks; with --follow a rate line after each QSO's");
  app.add_option("--break", o.breakMinutes, "with --rates: a gap between QSOs this long is a break (default 30)")
      ->type_name("MINUTES")
      ->check(CLI::Range(1, 525600));
  app.add_option("--chart", o.chartFile, "write the QSOs per hour by band and the score as an SVG picture")
      ->type_name("FILE.svg");
  app.add_option("--goal", o.goalFile, "score this log (last time's) too and show it hour by hour beside this one, ahead or "
                                       "behind; with --chart as a dashed line")
      ->type_name("LAST.adi");
  flag("--mults", o.mults, "after the summary: the multipliers worked by country and band, and the bands each "
                           "country worked is still missing on");
  flag("--follow", o.follow, "keep scoring LOG as the logger writes it, a line per new QSO; Ctrl-C or the end of "
                             "input prints the final summary")
      ->excludes("--json")
      ->excludes("--raw")
      ->excludes("--check");
  rates->excludes("--raw");
  app.add_option("LOG", o.logPath, "the ADIF log (.adi)")->type_name("FILE")->required();
}

std::optional<COleDateTime> when(const std::string& text, const char* option) {
  if (text.empty()) return std::nullopt;
  try {
    return isoDateTime(text);
  } catch (const std::invalid_argument& e) {
    throw UsageError(std::string(option) + ": " + e.what());
  }
}

}  // namespace

Options parseCommandLine(const std::vector<std::string>& args) {
  Options o;
  Texts t;
  CLI::App app("", "norvel-host");
  declare(app, o, t);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them from the back
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    o.help = true;
    return o;
  } catch (const CLI::ParseError& e) {
    throw UsageError(e.what());
  }
  o.start = when(t.start, "--start");
  o.end = when(t.end, "--end");
  return o;
}

std::string usageText(const std::string& stateFolder) {
  Options o;
  Texts t;
  CLI::App app("", "norvel-host");
  declare(app, o, t);
  app.footer(
      "Data files named by no option are looked for beside this program, then (on Linux) in\n"
      "/usr/share/hamradio-files: cty.dat (with cty.csv beside it) and MASTER.SCP.\n"
      "State: the plug-in runs in the state folder, " + stateFolder + ",\n"
      "where it keeps the station data (Plugins/TOLKA.ini) and the header template (cabrillo.ini)\n"
      "and writes the report; --workdir DIR names another (--workdir . is the current folder).");
  return app.help();
}

}  // namespace norvel::host
