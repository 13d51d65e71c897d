// Every entry point of the built plug-in (libStats.so natively, Stats.dll under Wine),
// called through its exports on generated logs, side by side with the references of
// bench/References.h in the same process; natively also norvel-host end to end. The run
// ends with the table of targets (bench/RatioTable.h).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

#include "bench/ProcessHeaps.h"
#else
#include <fcntl.h>
#include <unistd.h>

#include "bench/AllocationCounter.h"
#include "bench/LineSplit.h"
#include "tools/contest-sim/ContestSim.h"
#endif

#include "bench/AdifFile.h"
#include "bench/ChildProcess.h"
#include "bench/FieldWalk.h"
#include "bench/GeneratedLog.h"
#include "bench/Harness.h"
#include "bench/RatioTable.h"
#include "bench/References.h"
#include "bench/Sizes.h"
#include "loader/HostCalls.h"
#include "loader/ProgramFolder.h"

namespace norvel::bench {
namespace {

// Keeps the compiler from dropping a result nobody reads.
volatile long long sink = 0;
template <class T>
void keep(const T& value) {
  sink = sink + static_cast<long long>(value != T{});
}

const GeneratedLog& logOf(std::size_t n) {
  static std::map<std::size_t, std::unique_ptr<GeneratedLog>> logs;
  auto& log = logs[n];
  if (!log) log = std::make_unique<GeneratedLog>(n);
  return *log;
}

// Each repetition loads the plug-in afresh, so that no run inherits a store grown by another.
class Plugin {
 public:
  Plugin() : library_(pluginBesideProgram()) {}
  const StatsEntryPoints& api() const { return library_.api(); }

  void rescore(const GeneratedLog& log, int reportMode = 0) const {
    host::ResetCall reset = log.resetCall();
    reset.reportMode = reportMode;
    host::resetStats(api(), reset);
    for (const auto& q : log.calls()) host::addData(api(), q);
  }
  std::string summary() const { return host::getResult(api()); }

 private:
  PluginLibrary library_;
};

std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<PlainRecord> storedRecords(const GeneratedLog& log) {
  std::vector<PlainRecord> records;
  records.reserve(log.stored().size());
  for (std::size_t i : log.stored()) records.push_back(recordOf(log.calls()[i]));
  return records;
}

std::vector<host::CheckCallArgs> storedProbes(const GeneratedLog& log) {
  std::vector<host::CheckCallArgs> probes;
  for (std::size_t i : log.storedProbes()) {
    const LoggedQso& q = log.qso(i);
    probes.push_back({q.call.c_str(), q.country.c_str(), q.band.c_str(), q.band.c_str()});
  }
  return probes;
}

// Cycles through the probes: each call is one the operator might type, and the memory
// they touch is the same at every log size.
template <class Probe>
class Cycle {
 public:
  explicit Cycle(const std::vector<Probe>& probes) : probes_(probes) {}
  const Probe& next() {
    const Probe& p = probes_[at_];
    if (++at_ == probes_.size()) at_ = 0;
    return p;
  }

 private:
  const std::vector<Probe>& probes_;
  std::size_t at_ = 0;
};

void floorRescore(State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  FloorRescore floor;
  keep(floor.run(log));  // a store reused from run to run has its memory already
  state.measure([&] { keep(floor.run(log)); });
}

void copyIndexFloor(State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  CopyIndexFloor floor(log.calls().size());
  if (floor.run(log) != log.stored().size()) return state.fail("the floor kept another count of QSOs than the log stores");
  state.measure([&] { keep(floor.run(log)); });
}

// The summary counts every QSO that was stored, or the store is not doing the work timed.
bool countsAll(const std::string& summary, const GeneratedLog& log) {
  return summary.find("Total\t " + std::to_string(log.stored().size()) + "\t") != std::string::npos;
}

void rescore(State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  const Plugin plugin;
  int status = 0;
  plugin.rescore(log);
  if (!countsAll(plugin.summary(), log)) return state.fail("the summary does not count every QSO stored");
  state.measure([&] {
    plugin.rescore(log);
    keep(plugin.api().GetResult0(&status));
  });
}

void getResult(State& state, std::size_t n) {
  const Plugin plugin;
  plugin.rescore(logOf(n));
  int status = 0;
  keep(plugin.api().GetResult0(&status));  // the claim is stored; from here on it does not change
  state.measure([&] { keep(plugin.api().GetResult0(&status)); });
}

constexpr const char* kReportName = "UA3XYZ.cbr";

// The plug-in names every report it writes to the operator, natively on standard error:
// not wanted once per call while a report run is timed.
class QuietErrors {
 public:
#if defined(_WIN32)
  QuietErrors() {}  // nothing to quieten: no display takes the message
#else
  QuietErrors() : saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int nothing = open("/dev/null", O_WRONLY);
    if (nothing >= 0) {
      dup2(nothing, STDERR_FILENO);
      close(nothing);
    }
  }
  ~QuietErrors() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  int saved_;
#endif
};

void reportGetResult(State& state, std::size_t n) {
  std::remove(kReportName);  // the check below must see this case's report, not an earlier one
  const QuietErrors quiet;
  const Plugin plugin;
  plugin.rescore(logOf(n), 1);
  int status = 0;
  state.measure([&] { keep(plugin.api().GetResult0(&status)); });
  if (readFile(kReportName).find("END-OF-LOG:") == std::string::npos) state.fail("no whole report was written");
}

// What any writer of the same report must do: format each QSO once and write the bytes.
void reportFloor(State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  std::remove(kReportName);
  {
    const QuietErrors quiet;
    const Plugin plugin;
    plugin.rescore(log, 1);
    plugin.summary();
  }
  const std::string bytes = readFile(kReportName);
  const std::vector<PlainRecord> records = storedRecords(log);
  bool written = true;
  state.measure([&] {
    keep(formatQsoLines(records, GeneratedLog::kOwn.call));
    written = writeRaw("raw-copy.cbr", bytes) && written;
  });
  if (!written || bytes.find("END-OF-LOG:") == std::string::npos) state.fail("the report or its raw copy is missing");
}

void checkCall(State& state, const std::vector<host::CheckCallArgs>& probes, const Plugin& plugin, bool stored) {
  for (const auto& p : probes) {
    const int status = host::checkCall(plugin.api(), p);
    if (stored ? status != 0 : (status != 1 && status != 2)) {
      return state.fail(stored ? "a stored call was not reported as a duplicate"
                               : "an unstored call was reported as a duplicate or on another band");
    }
  }
  Cycle cycle(probes);
  state.measure([&] { keep(host::checkCall(plugin.api(), cycle.next())); });
}

void checkCallStored(State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  const Plugin plugin;
  plugin.rescore(log);
  checkCall(state, storedProbes(log), plugin, true);
}

void checkCallUnstored(State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  const Plugin plugin;
  plugin.rescore(log);
  checkCall(state, log.unstoredProbes(), plugin, false);
}

void inlineLookups(State& state, const GeneratedLog& log, const std::vector<host::CheckCallArgs>& probes,
                   bool stored) {
  const InlineCallCheck table(log);
  for (const auto& p : probes) {
    if ((table.check(p) == 0) != stored) return state.fail("the inline tables disagree with the log");
  }
  Cycle cycle(probes);
  state.measure([&] { keep(table.check(cycle.next())); });
}

void inlineLookupsStored(State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  inlineLookups(state, log, storedProbes(log), true);
}

void inlineLookupsUnstored(State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  inlineLookups(state, log, log.unstoredProbes(), false);
}

// Only the removal is timed; putting the QSO back (at the end) is not. The store keeps
// QSOs in the order they came, so the log positions mirror what is in its middle.
void removeMiddle(State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  const Plugin plugin;
  plugin.rescore(log);
  const std::string before = plugin.summary();
  std::vector<std::size_t> order = log.stored();
  for (std::size_t i = 0; i < state.iterations(); ++i) {
    const auto middle = order.begin() + static_cast<std::ptrdiff_t>(order.size() / 2);
    const host::QsoCall& q = log.calls()[*middle];
    const auto start = Clock::now();
    host::removeData(plugin.api(), q);
    state.addTime(secondsSince(start));
    host::addData(plugin.api(), q);
    const std::size_t moved = *middle;
    order.erase(middle);
    order.push_back(moved);
  }
  if (plugin.summary() != before) state.fail("removing and restoring a QSO changed the score");
}

void findEraseMiddle(State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  std::vector<PlainRecord> records = storedRecords(log);
  for (std::size_t i = 0; i < state.iterations(); ++i) {
    const PlainRecord& wanted = records[records.size() / 2];
    const std::string call = wanted.call, band = wanted.band;
    PlainRecord held = wanted;
    const auto start = Clock::now();
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const PlainRecord& r) { return r.call == call && r.band == band; });
    records.erase(found);
    state.addTime(secondsSince(start));
    records.push_back(std::move(held));
  }
}

// The whole log removed QSO by QSO from the first, as a host clears it.
void removeAll(State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  const Plugin plugin;
  plugin.rescore(log);
  state.measure([&] {
    for (std::size_t i : log.stored()) host::removeData(plugin.api(), log.calls()[i]);
  });
  if (plugin.summary().find("Total\t 0\t 0\t 0") == std::string::npos) state.fail("QSOs were left after removing all");
  state.setFigure("seconds_per_removal", state.seconds() / static_cast<double>(log.stored().size()));
}

#if defined(_WIN32)
// The DLL carries its own C runtime, whose heap is one of the process's: what the process
// heaps hold in use, walked before and after the adds of a freshly loaded plug-in.
void heapPerQso(State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  Plugin plugin;
  if (scoredPart(plugin.summary()).find("Total\t 0\t 0\t 0") == std::string::npos) {
    return state.fail("the plug-in's store outlived unloading: its memory cannot be counted afresh");
  }
  host::resetStats(plugin.api(), log.resetCall());
  const long long before = processHeapBytes();
  for (const auto& q : log.calls()) host::addData(plugin.api(), q);
  const long long after = processHeapBytes();
  if (before < 0 || after < 0) return state.fail("the process heaps could not be walked");
  state.setFigure("bytes_per_qso", static_cast<double>(after - before) / static_cast<double>(log.stored().size()));
}
#endif

#if defined(_WIN32)
constexpr const char* kExe = ".exe";
#else
constexpr const char* kExe = "";
#endif

std::string besideBench(const char* program) { return (programFolder() / (std::string(program) + kExe)).string(); }
std::string hostProgram() { return besideBench("norvel-host"); }

// The log as a file, written once per run and left in the page cache for every reader.
const std::string& adifOf(std::size_t n) {
  static std::map<std::size_t, std::string> files;
  std::string& name = files[n];
  if (name.empty()) {
    name = (std::filesystem::current_path() / ("generated-" + sizeName(n) + ".adi")).string();
    if (writeAdif(logOf(n), name) < 0) name = "cannot-write-" + name;
  }
  return name;
}

void child(State& state, const std::string& program, const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < state.iterations(); ++i) {
    const ChildRun run = runChild(program, args);
    if (!run.ok) return state.fail(run.failure);
    state.addTime(run.seconds);
  }
}

// norvel-host's arguments for a log: natively it finds the country file where Debian puts
// it; under Wine it is given the same file.
std::vector<std::string> hostArgs(std::vector<std::string> args) {
#if defined(_WIN32)
  static const std::string cty = [] {
    const std::filesystem::path system = "Z:/usr/share/hamradio-files";
    std::error_code ignored;
    for (const char* name : {"cty.dat", "cty.csv"}) {
      std::filesystem::copy_file(system / name, name, std::filesystem::copy_options::overwrite_existing, ignored);
    }
    return (std::filesystem::current_path() / "cty.dat").string();
  }();
  args.insert(args.begin(), {"--cty", cty});
#endif
  return args;
}

// The floor of a run: a copy of this program that only maps the log and walks its fields.
void fieldWalk(State& state, std::size_t n) { child(state, besideBench("plugin_bench"), {kWalkFields, adifOf(n)}); }

void hostRun(State& state, std::size_t n) {
  child(state, hostProgram(), hostArgs({adifOf(n)}));
#if !defined(_WIN32)
  // The memory from a run of its own, started by a small process (see measuredChild).
  const ChildRun measured = measuredChild(besideBench("plugin_bench"), hostProgram(), {adifOf(n)});
  if (!measured.ok) return state.fail(measured.failure);
  state.setFigure("peak_bytes", static_cast<double>(measured.peakResidentBytes));
#endif
}

// The live run's figures on the same log: the rates, the chart, and the follower's first
// summary (timed until it is printed), each held against the plain run.
void hostPlain(State& state, std::size_t n) { child(state, hostProgram(), hostArgs({adifOf(n)})); }
void hostRates(State& state, std::size_t n) { child(state, hostProgram(), hostArgs({"--rates", adifOf(n)})); }
void hostChart(State& state, std::size_t n) {
  child(state, hostProgram(), hostArgs({"--chart", "chart.svg", adifOf(n)}));
}
// The goal is the same log: twice the plug-in's work, so held against the plain run for
// the figure only.
void hostGoal(State& state, std::size_t n) {
  child(state, hostProgram(), hostArgs({"--goal", adifOf(n), adifOf(n)}));
}
void hostMults(State& state, std::size_t n) { child(state, hostProgram(), hostArgs({"--mults", adifOf(n)})); }
// The check and the JSON make a finding of most QSOs (a call worked once that the
// check-partial file does not know, a new multiplier) and sort them into file order.
void hostCheck(State& state, std::size_t n) { child(state, hostProgram(), hostArgs({"--check", adifOf(n)})); }
void hostJson(State& state, std::size_t n) { child(state, hostProgram(), hostArgs({"--json", adifOf(n)})); }
void hostFollowFirst(State& state, std::size_t n) {
  for (std::size_t i = 0; i < state.iterations(); ++i) {
    const ChildRun run = runUntilOutput(hostProgram(), hostArgs({"--follow", adifOf(n)}), "Score = ");
    if (!run.ok) return state.fail(run.failure);
    state.addTime(run.seconds);
  }
}

#if !defined(_WIN32)
void heapPerQso(State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  Plugin plugin;
  if (scoredPart(plugin.summary()).find("Total\t 0\t 0\t 0") == std::string::npos) {
    return state.fail("the plug-in's store outlived unloading: its memory cannot be counted afresh");
  }
  host::resetStats(plugin.api(), log.resetCall());
  startCountingHeap();
  for (const auto& q : log.calls()) host::addData(plugin.api(), q);
  stopCountingHeap();
  state.setFigure("bytes_per_qso",
                  static_cast<double>(countedHeapBytes()) / static_cast<double>(log.stored().size()));
}

void catFile(State& state, std::size_t n) { child(state, "/bin/cat", {adifOf(n)}); }

// Logs a damaged or hostile file may be: one QSO the contest counts, then the shape to the
// size. Each case figures its time and peak memory per byte, beside a normal log of about
// the same size.
const char* const kHostileShapes[] = {"TinyRecords", "StrayBrackets", "DamagedLengths"};

const std::string& hostileOf(const std::string& shape, std::size_t megabytes) {
  static std::map<std::string, std::string> files;
  std::string& name = files[shape + sizeName(megabytes)];
  if (!name.empty()) return name;
  name = (std::filesystem::current_path() / ("hostile-" + shape + "-" + sizeName(megabytes) + ".adi")).string();
  const std::size_t size = megabytes * 1000 * 1000;
  std::string text =
      "<CALL:5>DL1AB<QSO_DATE:8>20240217<TIME_ON:4>1200<BAND:3>20m<MODE:3>PSK<SUBMODE:6>PSK125<SRX_STRING:3>001"
      "<STATION_CALLSIGN:6>UA3XYZ<EOR>\n";
  text.reserve(size);
  if (shape == "StrayBrackets") {
    text.append(size - text.size() - 1, '<').push_back('>');
  } else {
    const std::string unit = shape == "TinyRecords" ? "<X:1>a<EOR>\n" : "<CALL:100>K1AA<EOR>\n";
    while (text.size() + unit.size() <= size) text += unit;
  }
  std::ofstream(name, std::ios::binary) << text;
  return name;
}

void hostBytes(State& state, const std::string& file, const std::vector<std::string>& options) {
  std::vector<std::string> args = options;
  args.push_back(file);
  child(state, hostProgram(), args);
  const ChildRun measured = measuredChild(besideBench("plugin_bench"), hostProgram(), args);
  if (!measured.ok) return state.fail(measured.failure);
  state.setFigure("peak_bytes", static_cast<double>(measured.peakResidentBytes));
  state.setFigure("bytes", static_cast<double>(std::filesystem::file_size(file)));
}

// The generated log holds about 228 bytes a QSO.
void normalBytes(State& state, std::size_t megabytes) { hostBytes(state, adifOf(megabytes * 1000 * 1000 / 228), {}); }

// A simulated contest of so many logs, written once into the run's folder: the errors of a
// large contest's logs, a few clocks off, a few CHECKLOGs.
const std::string& contestOf(std::size_t logs) {
  static std::map<std::size_t, std::string> folders;
  std::string& folder = folders[logs];
  if (!folder.empty()) return folder;
  folder = (std::filesystem::current_path() / ("contest-" + sizeName(logs))).string();
  sim::SimOptions o;
  o.stations = static_cast<std::uint32_t>(logs);
  o.qsosPerStation = kContestQsosPerLog;
  o.seed = 2013;
  o.notSent = o.heardOnce = static_cast<std::uint32_t>(std::max<std::size_t>(1, logs / 212));
  o.clockStations = static_cast<std::uint32_t>(std::max<std::size_t>(1, logs / 1060));
  o.checklogs = static_cast<std::uint32_t>(std::max<std::size_t>(1, logs / 283));
  const sim::SimSummary summary = sim::simulate(o, folder);
  if (!summary.error.empty()) std::fprintf(stderr, "contest-sim: %s\n", summary.error.c_str());
  return folder;
}

std::size_t contestQsos(const std::string& folder) {
  std::size_t lines = 0;
  std::ifstream truth(folder + "/truth.txt");
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".log") continue;
    std::ifstream log(entry.path());
    for (std::string line; std::getline(log, line);) lines += line.starts_with("QSO:");
  }
  return lines;
}

// The whole cross-check: every log read, matched and scored through the plug-in, every file
// written; its time, and the peak memory of its processes together.
void crossCheck(State& state, std::size_t logs) {
  const std::string& folder = contestOf(logs);
  static std::map<std::string, std::size_t> qsos;
  if (!qsos.contains(folder)) qsos[folder] = contestQsos(folder);
  long long peak = 0;
  for (std::size_t i = 0; i < state.iterations(); ++i) {
    const ChildRun run = runChildTree(hostProgram(), {"--cross-check", folder, "--start", "2013-10-26", "--end",
                                                      "2013-10-27 23:59:59", "--output-dir", folder + "-checked"});
    if (!run.ok) return state.fail(run.failure);
    state.addTime(run.seconds);
    peak = std::max(peak, run.peakResidentBytes);
  }
  state.setFigure("qsos", static_cast<double>(qsos[folder]));
  state.setFigure("peak_bytes", static_cast<double>(peak));
}

void crossFloor(State& state, std::size_t logs) { child(state, besideBench("plugin_bench"), {kSplitLines, contestOf(logs)}); }

// Report mode asks the operator for the header on a terminal: the benchmark answers nothing.
void detachFromTerminal() {
  const int nothing = open("/dev/null", O_RDWR);
  if (nothing < 0) return;
  dup2(nothing, STDIN_FILENO);
  close(nothing);
}
#endif

// The two sides of every ratio in the table.
void pairs(Harness& h) {
  const auto both = [&](const char* a, const char* b, std::size_t n) { h.pair(caseName(a, n), caseName(b, n)); };
  // A case runs beside one other: the rescore beside its target's floor, the copy alone on its own.
  for (std::size_t n : kRescoreSizes) both("Rescore", "CopyIndexFloor", n);
  for (std::size_t n : kRescoreSizes) both("Rescore", "Floor", n);
  h.pair(caseName("GetResult", kFixedCostSizes[0]), caseName("GetResult", kFixedCostSizes[1]));
  both("ReportGetResult", "ReportFloor", kLarge);
  for (std::size_t n : {kSmall, kLarge}) {
    both("CheckCallStored", "InlineLookupsStored", n);
    both("CheckCallUnstored", "InlineLookupsUnstored", n);
  }
  both("RemoveMiddle", "FindEraseMiddle", kLarge);
  h.pair(caseName("RemoveAll", kRemovalSizes[1]), caseName("RemoveAll", kRemovalSizes[0]));
  for (std::size_t n : kHostSizes) {
    both("HostRun", "FieldWalk", n);
    both("HostRun", "Cat", n);
  }
  for (std::size_t n : kLiveSizes) {
    both("HostRates", "PlainForRates", n);
    both("HostChart", "PlainForChart", n);
    both("HostFollowFirst", "PlainForFollow", n);
    both("HostGoal", "PlainForGoal", n);
    both("HostMults", "PlainForMults", n);
    both("HostCheck", "PlainForCheck", n);
    both("HostJson", "PlainForJson", n);
  }
#if !defined(_WIN32)
  for (std::size_t mb : kHostileMegabytes) {
    for (const char* shape : kHostileShapes) h.pair(caseName(shape, mb), caseName("NormalBytes", mb));
    h.pair(caseName("StrayBracketsCheck", mb), caseName("NormalBytes", mb));
  }
  for (std::size_t logs : kContestLogs) both("CrossCheck", "CrossFloor", logs);
#endif
}

void registerAll(Harness& h) {
  using Body = void (*)(State&, std::size_t);
  const auto add = [&](const char* name, Body body, std::size_t n, std::size_t fixedIterations = 0,
                       int repetitions = 0) {
    h.add({caseName(name, n), [body, n](State& s) { body(s, n); }, fixedIterations, repetitions});
  };
  for (std::size_t n : kRescoreSizes) {
    add("Floor", floorRescore, n);
    add("Rescore", rescore, n);
    add("CopyIndexFloor", copyIndexFloor, n);
  }
  for (std::size_t n : kFixedCostSizes) add("GetResult", getResult, n);
  add("GetResult", getResult, kLarge);
  for (std::size_t n : {kSmall, kLarge}) {
    add("CheckCallStored", checkCallStored, n);
    add("InlineLookupsStored", inlineLookupsStored, n);
    add("CheckCallUnstored", checkCallUnstored, n);
    add("InlineLookupsUnstored", inlineLookupsUnstored, n);
  }
  add("ReportGetResult", reportGetResult, kLarge);
  add("ReportFloor", reportFloor, kLarge);
  add("RemoveMiddle", removeMiddle, kLarge);
  add("FindEraseMiddle", findEraseMiddle, kLarge);
  for (std::size_t n : kRemovalSizes) add("RemoveAll", removeAll, n, 1, 7);
  for (std::size_t n : {std::size_t{1000}, std::size_t{10000}, kLarge}) add("HeapPerQso", heapPerQso, n, 1, 1);
  for (std::size_t n : kHostSizes) {
    add("FieldWalk", fieldWalk, n);  // short: several runs to a repetition
    add("HostRun", hostRun, n, 1, n == kHostSizes.back() ? 3 : 0);
#if !defined(_WIN32)
    add("Cat", catFile, n);
#endif
  }
  for (std::size_t n : kLiveSizes) {
    // A plain run beside each, so that each ratio is taken of repetitions run side by side.
    for (const char* plain :
         {"PlainForRates", "PlainForChart", "PlainForFollow", "PlainForGoal", "PlainForMults", "PlainForCheck", "PlainForJson"})
      add(plain, hostPlain, n);
    add("HostRates", hostRates, n);
    add("HostChart", hostChart, n);
    add("HostFollowFirst", hostFollowFirst, n);
    add("HostGoal", hostGoal, n);
    add("HostMults", hostMults, n);
    add("HostCheck", hostCheck, n);
    add("HostJson", hostJson, n);
  }
#if !defined(_WIN32)
  for (std::size_t mb : kHostileMegabytes) {
    add("NormalBytes", normalBytes, mb, 1, 3);
    for (const char* shape : kHostileShapes) {
      h.add({caseName(shape, mb), [shape, mb](State& s) { hostBytes(s, hostileOf(shape, mb), {}); }, 1, 3});
    }
    h.add({caseName("StrayBracketsCheck", mb),
           [mb](State& s) { hostBytes(s, hostileOf("StrayBrackets", mb), {"--check"}); }, 1, 3});
  }
  for (std::size_t logs : kContestLogs) {
    add("CrossCheck", crossCheck, logs, 1, 3);
    add("CrossFloor", crossFloor, logs, 1, 3);
  }
#endif
  pairs(h);
}

// No error boxes and no terminal for the plug-in to wait on, and a scratch folder of the run's own.
std::filesystem::path setUpProcess() {
#if defined(_WIN32)
  // A crash must end the run, not wait for a click on an error box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  const long pid = static_cast<long>(GetCurrentProcessId());
#else
  detachFromTerminal();
  const long pid = static_cast<long>(getpid());
#endif
  namespace fs = std::filesystem;
  const fs::path scratch = fs::temp_directory_path() / ("norvel-bench-" + std::to_string(pid));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  return scratch;
}

}  // namespace
}  // namespace norvel::bench

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
#if !defined(_WIN32)
  if (argc > 1 && std::string_view(argv[1]) == norvel::bench::kMeasureChild) {
    return norvel::bench::measureChildMain(argc, argv);
  }
  if (argc > 1 && std::string_view(argv[1]) == norvel::bench::kSplitLines) return norvel::bench::splitLinesMain(argc, argv);
#endif
  if (argc > 1 && std::string_view(argv[1]) == norvel::bench::kWalkFields) return norvel::bench::walkFieldsMain(argc, argv);
  norvel::bench::Options options;
  if (!norvel::bench::parseOptions(argc, argv, options)) return 2;
  // The plug-in writes its settings and reports relative to the working folder: give it one of its own.
  const fs::path scratch = norvel::bench::setUpProcess();
  fs::current_path(scratch);

  norvel::bench::Harness harness;
  norvel::bench::registerAll(harness);
  const bool allRan = harness.run(options);
  const bool allMet = options.list || norvel::bench::printRatioTable(harness, stdout);

  fs::current_path(fs::temp_directory_path());
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return allRan && allMet ? 0 : 1;
}
