#include "host/app/CommandLine.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <CLI/CLI.hpp>

#include "host/log/Findings.h"
#include "host/log/adif/QsoMapping.h"
#include "host/log/UtcTime.h"
#include "host/live/post/PostTarget.h"
#include "host/live/serve/PageServer.h"
#include "host/os/Console.h"
#include "host/os/StateFolder.h"
#include "text/Text.h"
#include "text/WordWrap.h"

namespace norvel::host {
namespace {

constexpr std::size_t kHelpWidth = 80;   // a terminal's width, and the man page's source
constexpr std::size_t kOptionColumn = 25;  // "--continent CONTINENT" and two blanks

// CLI11's layout, made to fit 80 columns and read as words: "-h, --help", the value's name
// alone, and the options an option cannot be given with said in its text.
class HelpLayout : public CLI::Formatter {
 public:
  HelpLayout() {
    column_width(kOptionColumn);
    label("Positionals", "Arguments");
  }

  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
    return make_usage(app, std::move(name)) + "\n" + wrapped(app->get_description(), kHelpWidth) + "\n" +
           make_positionals(app) + make_groups(app, mode) + "\n" + make_footer(app);
  }
  std::string make_option_name(const CLI::Option* opt, bool positional) const override {
    return positional ? opt->get_name(true, false) : ReplaceAll(opt->get_name(false, true), ",", ", ");
  }
  std::string make_option_opts(const CLI::Option* opt) const override {
    if (opt->get_type_size() == 0 || opt->get_positional()) return "";
    return " " + opt->get_type_name();
  }
  std::string make_option_desc(const CLI::Option* opt) const override {
    std::vector<std::string> others;
    for (const CLI::Option* other : opt->get_excludes()) others.push_back(other->get_name());
    std::sort(others.begin(), others.end());  // a set of pointers: in no order of its own
    std::string text = opt->get_description();
    for (std::size_t i = 0; i < others.size(); ++i) {
      text += (i == 0 ? "; not with " : i + 1 == others.size() ? " or " : ", ") + others[i];
    }
    return wrapped(text, kHelpWidth - kOptionColumn);  // CLI11 indents the lines after the first
  }
  // LOG is checked after the parse (--help and --version need none), but it is not optional.
  std::string make_option_usage(const CLI::Option* opt) const override { return opt->get_name(true, false); }
};

struct Texts {
  std::vector<std::string> logs;
  std::string start, end;
  std::string check;  // "true" for --check alone, else what follows its "="
};

CLI::Option* addFlag(CLI::App& app, const char* name, bool& target, const char* what) {
  return app.add_flag(name, target, what)->disable_flag_override();
}

// What the run shows after the summary, and beside it.
void declareFigures(CLI::App& app, Options& o) {
  auto* rates = addFlag(app, "--rates", o.rates, "after the summary: QSOs per hour by band, the best and the recent "
                                                 "rates, the breaks; with --follow a rate line after each QSO's");
  rates->excludes("--raw");
  app.add_option("--break", o.breakMinutes, "with --rates: a gap between QSOs of this many minutes (1 to 525600, "
                                            "30 by default) is a break")
      ->type_name("MINUTES")
      ->check(CLI::Range(1, 525600).description(""));
  app.add_option("--chart", o.chartFile, "write the QSOs per hour by band and the score to FILE as an SVG picture")
      ->type_name("FILE");
  app.add_option("--goal", o.goalFile, "score this log (last time's) too and show it hour by hour beside this one, ahead or "
                                       "behind; with --chart as a dashed line")
      ->type_name("FILE");
  addFlag(app, "--mults", o.mults, "after the summary: the multipliers worked by country and band, and the bands each "
                                   "country worked is still missing on");
}

// The score on the net and on a screen: options of --follow alone.
void declareOnline(CLI::App& app, Options& o) {
  app.add_option("--post", o.postUrl, "with --follow: post the running score to the online scoreboard at URL (http or "
                                      "https), at most once a minute and once at the end; never with a user and "
                                      "password in it")
      ->type_name("URL");
  app.add_option("--post-login", o.postLogin, "with --post: the scoreboard's user and password, two lines of FILE "
                                              "(else NORVEL_POST_USER and NORVEL_POST_PASSWORD)")
      ->type_name("FILE");
  app.add_option("--contest-name", o.contestName, "with --post: the contest as the scoreboard lists it (default: as "
                                                  "the plug-in's summary names it, NORVEL WW DX CONTEST)")
      ->type_name("NAME");
  app.add_option("--serve", o.serveAddress, "with --follow: serve the live score as a page at http://127.0.0.1:PORT/ "
                                            "(0.0.0.0:PORT for the station's network; not on Windows)")
      ->type_name("[ADDR:]PORT");
}

void declare(CLI::App& app, Options& o, Texts& t) {
  app.formatter(std::make_shared<HelpLayout>());
  app.description("Scores an ADIF or Cabrillo contest log through the plug-in, calling its entry points as the logging host "
                  "does, and prints the summary the plug-in returns.");
  app.set_help_flag("-h,--help", "print this text and exit");
  app.add_flag("--version", o.version, "print the program's version and the plug-in's rule set and exit");
  app.add_flag("--rules", o.rules, "print the contest's rules as the plug-in scores them (bands, modes, period, "
                                   "points, multipliers, exchange) and exit");
  // On Windows CLI11 would take "/work/log.adi" for an option /w; paths start with a slash there too.
  app.allow_windows_style_options(false);
  // An option given twice takes its last value, so a script can override its defaults.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  const auto flag = [&app](const char* name, bool& target, const char* what) { return addFlag(app, name, target, what); };
  app.add_flag("--check", t.check,
               "before the summary, the findings grouped by kind, problems first, then hints, each group "
               "with its count; --check=all adds the information (new multipliers), --check=KIND,... "
               "lists those kinds alone (the names --json gives)");
  flag("--json", o.json, "print the summary's numbers, the check counts and the findings as JSON");
  flag("--raw", o.raw, "print the summary byte for byte as the plug-in returned it (CR LF)");
  flag("--report", o.report, "report mode: the plug-in asks for the Cabrillo header and writes CALL.cbr, which is "
                             "copied to the current folder");
  flag("--strict", o.strict, "refuse the log at its first flaw instead of skipping what cannot be a QSO");
  auto* cty = app.add_option("--cty", o.data.countryFile, "the country file, in cty.dat format; a cty.csv beside it gives "
                                                     "the DXCC numbers")
                  ->type_name("FILE");
  flag("--no-cty", o.data.logCountries, "take country and continent from the log's DXCC and CONT fields")->excludes(cty);
  flag("--wae", o.data.wae, "count the WAE-only entities (Sicily, Shetland ...) apart from their DXCC entity");
  auto* scp = app.add_option("--scp", o.data.scpFile, "the check-partial file (MASTER.SCP) for --check and --json")
                  ->type_name("FILE");
  flag("--no-scp", o.data.noScp, "look no call up in a check-partial file")->excludes(scp);
  app.add_option("--call", o.station.call, "own callsign (default: the log's STATION_CALLSIGN or OPERATOR)")->type_name("CALL");
  app.add_option("--country", o.station.country, "own country, as the country file's prefix (default: resolved from the own "
                                         "callsign)")
      ->type_name("PREFIX");
  app.add_option("--continent", o.station.continent, "own continent: AF, AS, EU, NA, OC or SA (default: resolved from the "
                                             "own callsign)")
      ->type_name("CONTINENT");
  app.add_option("--start", t.start, "contest start, YYYY-MM-DD[ HH:MM[:SS]] UTC, also the contest year (default: the "
                                     "whole hour that starts the 24 hours holding the most QSOs; with --follow the "
                                     "first QSO's hour)")
      ->type_name("DATE");
  app.add_option("--end", t.end, "contest end, as --start (default: 24 hours after the start); --check lists the "
                                 "QSOs outside the period")
      ->type_name("DATE");
  app.add_option("--plugin", o.pluginPath, "the plug-in library (default: the one installed with this program)")
      ->type_name("FILE");
  app.add_option("--workdir", o.workdir, "run the plug-in in DIR instead of the state folder")->type_name("DIR");
  app.add_option("--output", o.outputFile, "with --report: copy the report to FILE")->type_name("FILE");
  app.add_option("--template", o.templateFile, "with --report: extra header lines from FILE for this run")
      ->type_name("FILE");
  declareFigures(app, o);
  flag("--follow", o.follow, "keep scoring LOG as the logger writes it, a line per new QSO (on a terminal a "
                             "row each, duplicates and new multipliers marked, the rate lines below); a call typed, "
                             "maybe with a band (\"DL1ABC 20\"), is answered with what it is worth on each band; "
                             "Ctrl-C, SIGTERM or the end of input (Ctrl-D) prints the final summary")
      ->excludes("--json")
      ->excludes("--raw")
      ->excludes("--check");
  flag("--verbose", o.verbose, "with --follow on a terminal: each QSO's full lines, as to a file");
  flag("--no-input", o.noInput, "with --follow: read no typed calls, and end only at Ctrl-C or SIGTERM (for a "
                                "service with no keyboard)");
  declareOnline(app, o);
  flag("--all", o.all, "score every QSO of the log, not only those on the contest's bands, in its PSK modes and "
                       "inside --start and --end; with --cross-check, the logs of every contest too");
  app.add_option("--submode", o.submode, "the PSK (PSK31, PSK63 or PSK125) of a log whose QSOs say MODE PSK and no "
                                        "SUBMODE; without it such QSOs count as PSK and the report marks their mode ??")
      ->type_name("NAME");
  declareCrossCheck(app, o.cross);
  app.add_option("LOG", t.logs, "the log: ADIF (.adi) or Cabrillo (.cbr, .log), told apart by content; with "
                                "--cross-check the logs, or folders of them");
}

std::optional<COleDateTime> when(const std::string& text, const char* option) {
  if (text.empty()) return std::nullopt;
  try {
    return isoDateTime(text);
  } catch (const std::invalid_argument& e) {
    throw UsageError(std::string(option) + ": " + e.what());
  }
}

// An option given an empty value ("--serve ''", a variable not set) would pass for one not
// given at all.
void refuseEmptyValues(const CLI::App& app) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_type_size() == 0 || option->count() == 0) continue;
    for (const std::string& value : option->results()) {
      if (value.empty()) throw UsageError(option->get_name(false, true) + ": an empty value");
    }
  }
}

// --check's value: none (CLI11 gives a flag alone "true"), "all", or kinds by the names the
// JSON gives them.
void pickChecks(const std::string& value, Options& o) {
  if (value.empty()) return;
  o.check = true;
  if (value == "true") return;
  if (value == "all") {
    o.checks.information = true;
    return;
  }
  for (std::size_t from = 0; from <= value.size();) {
    const std::size_t comma = std::min(value.find(',', from), value.size());
    const std::string kind = value.substr(from, comma - from);
    const auto kinds = findingKinds();
    if (std::none_of(kinds.begin(), kinds.end(), [&](const FindingKind& k) { return k.name == kind; })) {
      std::string names;
      for (const FindingKind& k : kinds) names += (names.empty() ? "" : ", ") + std::string(k.name);
      throw UsageError("--check: \"" + kind + "\" is no kind of finding; the kinds: " + names);
    }
    o.checks.kinds.push_back(kind);
    from = comma + 1;
  }
}

// What the online options need, checked before any log is read; the login itself is read
// when the run starts, so that its file's content is never part of an error here.
void checkOnline(const Options& o) {
  const bool online = !o.postUrl.empty() || !o.serveAddress.empty();
  if (online && !o.follow) throw UsageError(!o.postUrl.empty() ? "--post needs --follow" : "--serve needs --follow");
  if (o.postUrl.empty() && (!o.postLogin.empty() || !o.contestName.empty()))
    throw UsageError(!o.postLogin.empty() ? "--post-login needs --post" : "--contest-name needs --post");
  if (!o.postUrl.empty()) {
    try {
      post::parsePostUrl(o.postUrl);
    } catch (const std::invalid_argument& e) {
      throw UsageError(std::string("--post: ") + e.what());
    }
  }
  if (!o.serveAddress.empty()) {
    try {
      serve::parseServeAddress(o.serveAddress);
    } catch (const std::invalid_argument& e) {
      throw UsageError(std::string("--serve: ") + e.what());
    }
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
  if (o.version || o.rules) return o;
  refuseEmptyValues(app);
  if (t.logs.empty() || t.logs.front().empty()) throw UsageError("LOG is required");
  o.logPath = t.logs.front();
  o.cross.logs = t.logs;
  checkCrossCheck(o);
  pickChecks(t.check, o);
  if (!o.submode.empty() && !isReportedPskSubmode(o.submode)) {
    throw UsageError("--submode: \"" + o.submode + "\" is not PSK31, PSK63 or PSK125");
  }
  checkOnline(o);
  if ((o.verbose || o.noInput) && !o.follow)
    throw UsageError(o.verbose ? "--verbose needs --follow" : "--no-input needs --follow");
  o.period.start = when(t.start, "--start");
  o.period.end = when(t.end, "--end");
  return o;
}

std::string usageText(const std::string& stateFolder) {
  Options o;
  Texts t;
  CLI::App app("", "norvel-host");
  declare(app, o, t);
  const auto paragraph = [](const std::string& text) { return wrapped(text, kHelpWidth) + "\n"; };
  const std::string settingsFile = nativePath("Plugins/TOLKA.ini");
  app.footer(
      "--check=all lists every finding, the new multipliers among them;\n"
      "--all scores every QSO, also those off the contest's bands, modes and period.\n"
      "\n" +
      paragraph("Data files named by no option are looked for beside this program, then (on Linux) in "
                "/usr/share/hamradio-files: cty.dat (with cty.csv beside it) and MASTER.SCP.") +
      "\n" +
      paragraph("State: the plug-in runs in the state folder, " + stateFolder +
                ". There it keeps the station data for the Cabrillo "
                "header and the last claimed score (" + settingsFile + "), reads the extra header lines "
                "(cabrillo.ini) and writes the report. --workdir DIR names another folder (--workdir . is the "
                "current one).") +
      "\n"
      "Exit status:\n"
      "  0  the log was scored\n"
      "  1  the log, the plug-in or another file was refused, or QSOs were lost\n"
      "  2  the command line was wrong: an unknown option or a missing or bad value");
  return app.help();
}

}  // namespace norvel::host
