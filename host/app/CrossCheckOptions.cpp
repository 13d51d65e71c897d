#include "host/app/CrossCheckOptions.h"

#include <exception>
#include <new>

#include <CLI/CLI.hpp>

#include "host/app/HostRun.h"
#include "host/contest/CrossCheckRun.h"
#include "host/os/WorkerProcess.h"

namespace norvel::host {
namespace {

// Given for a worker in the arguments of the run that starts it; never by a user.
constexpr const char* kWorkerFlag = "--cross-worker";

std::vector<std::string> names(const std::string& list) {
  std::vector<std::string> out;
  for (std::size_t from = 0; from < list.size();) {
    const std::size_t comma = std::min(list.find(',', from), list.size());
    if (comma > from) out.push_back(list.substr(from, comma - from));
    from = comma + 1;
  }
  return out;
}

CrossSettings crossSettings(const Options& o, const std::vector<std::string>& args) {
  CrossSettings s;
  s.paths = o.cross.logs;
  s.outputDir = o.cross.outputDir;
  s.choice.contests = names(o.cross.contests);
  s.choice.anyContest = o.all;
  s.period = o.period;
  s.pluginPath = o.pluginPath;
  s.strict = o.strict;
  s.cross.window = o.cross.window;
  s.cross.credit = {o.cross.removeUniques, o.cross.penalty};
  s.workers.program = thisProgram();
  s.workers.args = args;
  s.workers.args.push_back(kWorkerFlag);
  s.workers.workers = o.cross.workers;
  return s;
}

}  // namespace

void declareCrossCheck(CLI::App& app, CrossCheckArgs& a) {
  app.add_flag("--cross-check", a.check, "check a contest: every LOG (Cabrillo or ADIF, of any contest's exchange; a "
                                         "folder for all the logs in it) matched against the others, each entrant "
                                         "scored through the plug-in; a summary, and with --output-dir the results")
      ->disable_flag_override();
  app.add_option("--output-dir", a.outputDir, "with --cross-check: write a report for each entrant (CALL.txt), "
                                              "results.txt, .csv, .json and qsos.json into DIR")
      ->type_name("DIR");
  app.add_option("--contest", a.contests, "with --cross-check: take logs of these contests too, besides the plug-in's "
                                          "(--all takes every contest's)")
      ->type_name("NAME[,NAME]");
  app.add_option("--penalty", a.penalty, "with --cross-check: each busted call and QSO not in the other log costs N "
                                         "times the entrant's mean QSO points (0 by default)")
      ->type_name("N")
      ->check(CLI::Range(0, 100).description(""));
  app.add_flag("--remove-uniques", a.removeUniques, "with --cross-check: no credit for a QSO with a station that sent "
                                                    "no log and is in no other log")
      ->disable_flag_override();
  app.add_option("--window", a.window, "with --cross-check: two sides' times this many minutes apart still match "
                                       "(1 to 60, 5 by default)")
      ->type_name("MINUTES")
      ->check(CLI::Range(1, 60).description(""));
  app.add_option("--workers", a.workers, "with --cross-check: score the entrants in N processes (default: one per "
                                         "core)")
      ->type_name("N")
      ->check(CLI::Range(1, 256).description(""));
  app.add_flag(kWorkerFlag, a.worker)->group("");
}

void checkCrossCheck(const Options& o) {
  const CrossCheckArgs& a = o.cross;
  if (a.worker) return;
  if (!a.check) {
    if (a.logs.size() > 1) throw UsageError("not expected: " + a.logs[1] + " (one LOG; several with --cross-check)");
    const std::pair<bool, const char*> crossOnly[] = {{!a.outputDir.empty(), "--output-dir"}, {!a.contests.empty(), "--contest"},
                                                      {a.penalty != 0, "--penalty"}, {a.removeUniques, "--remove-uniques"},
                                                      {a.window != 5, "--window"}, {a.workers != 0, "--workers"}};
    for (const auto& [given, name] : crossOnly)
      if (given) throw UsageError(std::string(name) + " needs --cross-check");
    return;
  }
  const std::pair<bool, const char*> notWith[] = {
      {o.follow, "--follow"}, {o.report, "--report"}, {o.check, "--check"}, {o.json, "--json"}, {o.raw, "--raw"},
      {o.rates, "--rates"}, {!o.chartFile.empty(), "--chart"}, {!o.goalFile.empty(), "--goal"}, {o.mults, "--mults"},
      {o.station.call.has_value(), "--call"}, {o.station.country.has_value(), "--country"},
      {o.station.continent.has_value(), "--continent"}, {!o.workdir.empty(), "--workdir"},
      {!o.outputFile.empty(), "--output"}, {!o.templateFile.empty(), "--template"}};
  for (const auto& [given, name] : notWith)
    if (given) throw UsageError(std::string("--cross-check is not for ") + name + ", which is for one log's run");
}

HostOutput runCrossCheckMode(const Options& o, const std::vector<std::string>& args) {
  HostOutput result;
  try {
    if (o.cross.worker) {
      // Its answer is the protocol's bytes, which no console may change.
      StandardInput input;
      result.out = scoringWorker(scoreSettings(o), input);
      result.binary = true;
      return result;
    }
    result.exitCode = runCrossCheck(crossSettings(o, args), result.out, result.err);
    return result;
  } catch (const std::bad_alloc&) {
    result.err += "norvel-host: not enough memory for the cross-check\n";
  } catch (const std::exception& e) {
    result.err += std::string("norvel-host: ") + e.what() + "\n";
  }
  result.exitCode = kExitFailed;
  return result;
}

}  // namespace norvel::host
