// Every entry point of the built plug-in, called through its exports on generated logs of
// each size, side by side with the floor and the literal scans; the run ends with the
// table of targets (bench/RatioTable.h).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/GeneratedLog.h"
#include "bench/RatioTable.h"
#include "bench/References.h"
#include "bench/Sizes.h"
#include "loader/HostCalls.h"
#include "loader/ProgramFolder.h"

namespace norvel::bench {
namespace {

using Clock = std::chrono::steady_clock;

const GeneratedLog& logOf(std::size_t n) {
  static std::map<std::size_t, std::unique_ptr<GeneratedLog>> logs;
  auto& log = logs[n];
  if (!log) log = std::make_unique<GeneratedLog>(n);
  return *log;
}

// Each benchmark loads the plug-in afresh, so that no run inherits a store grown by another.
class Plugin {
 public:
  Plugin() : library_(pluginBesideProgram()) {}
  const StatsEntryPoints& api() const { return library_.api(); }

  void rescore(const GeneratedLog& log) const {
    host::resetStats(api(), log.resetCall());
    for (const auto& q : log.calls()) host::addData(api(), q);
  }
  std::string summary() const { return host::getResult(api()); }

 private:
  PluginLibrary library_;
};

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

void heapPerQso(benchmark::State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  long long bytes = 0;
  for (auto _ : state) {
    Plugin plugin;
    if (scoredPart(plugin.summary()).find("Total\t 0\t 0\t 0") == std::string::npos) {
      state.SkipWithError("the plug-in's store outlived unloading: its memory cannot be counted afresh");
      return;
    }
    host::resetStats(plugin.api(), log.resetCall());
    startCountingHeap();
    for (const auto& q : log.calls()) host::addData(plugin.api(), q);
    stopCountingHeap();
    bytes = countedHeapBytes();
  }
  state.counters["bytes_per_qso"] = static_cast<double>(bytes) / static_cast<double>(log.stored().size());
}

void floorRescore(benchmark::State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  FloorRescore floor;
  for (auto _ : state) benchmark::DoNotOptimize(floor.run(log));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void rescore(benchmark::State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  const Plugin plugin;
  int status = 0;
  for (auto _ : state) {
    plugin.rescore(log);
    benchmark::DoNotOptimize(plugin.api().GetResult0(&status));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void literalRescore(benchmark::State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  LiteralStore literal;
  std::string summary;
  for (auto _ : state) {
    literal.reset(GeneratedLog::kOwn);
    for (const auto& q : log.calls()) literal.add(q);
    summary = literal.summary();
  }
  // A reference that scored differently would not be doing the same work.
  const Plugin plugin;
  plugin.rescore(log);
  if (scoredPart(plugin.summary()) != summary) state.SkipWithError("the literal scans and the plug-in disagree");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void getResultAlone(benchmark::State& state, std::size_t n) {
  const Plugin plugin;
  plugin.rescore(logOf(n));
  int status = 0;
  for (auto _ : state) benchmark::DoNotOptimize(plugin.api().GetResult0(&status));
}

void checkCall(benchmark::State& state, const std::vector<host::CheckCallArgs>& probes, const Plugin& plugin,
               bool stored) {
  for (const auto& p : probes) {
    const int status = host::checkCall(plugin.api(), p);
    if (stored ? status != 0 : (status != 1 && status != 2)) {
      state.SkipWithError(stored ? "a stored call was not reported as a duplicate"
                                 : "an unstored call was reported as a duplicate or on another band");
      return;
    }
  }
  Cycle cycle(probes);
  for (auto _ : state) benchmark::DoNotOptimize(host::checkCall(plugin.api(), cycle.next()));
}

void checkCallStored(benchmark::State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  const Plugin plugin;
  plugin.rescore(log);
  checkCall(state, storedProbes(log), plugin, true);
}

void checkCallUnstored(benchmark::State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  const Plugin plugin;
  plugin.rescore(log);
  checkCall(state, log.unstoredProbes(), plugin, false);
}

void addDuplicate(benchmark::State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  const Plugin plugin;
  plugin.rescore(log);
  const std::string before = plugin.summary();
  std::vector<host::QsoCall> probes;
  for (std::size_t i : log.storedProbes()) probes.push_back(log.calls()[i]);
  Cycle cycle(probes);
  for (auto _ : state) benchmark::DoNotOptimize(host::addData(plugin.api(), cycle.next()));
  if (plugin.summary() != before) state.SkipWithError("adding a duplicate changed the score");
}

// Only the removal is timed; putting the QSO back (at the end) is not. The store keeps
// QSOs in the order they came, so the log positions mirror what is in its middle.
void removeMiddle(benchmark::State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  const Plugin plugin;
  plugin.rescore(log);
  const std::string before = plugin.summary();
  std::vector<std::size_t> order = log.stored();
  for (auto _ : state) {
    const auto middle = order.begin() + static_cast<std::ptrdiff_t>(order.size() / 2);
    const host::QsoCall& q = log.calls()[*middle];
    const auto start = Clock::now();
    host::removeData(plugin.api(), q);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    host::addData(plugin.api(), q);
    const std::size_t moved = *middle;
    order.erase(middle);
    order.push_back(moved);
  }
  if (plugin.summary() != before) state.SkipWithError("removing and restoring a QSO changed the score");
}

void vectorEraseMiddle(benchmark::State& state, std::size_t n) {
  const GeneratedLog& log = logOf(n);
  std::vector<CQsoRecord> records;
  for (std::size_t i : log.stored()) records.push_back(recordOf(log.calls()[i]));
  for (auto _ : state) {
    const auto middle = records.begin() + static_cast<std::ptrdiff_t>(records.size() / 2);
    CQsoRecord held = *middle;
    const auto start = Clock::now();
    records.erase(middle);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    records.push_back(std::move(held));
  }
}

void registerAll() {
  using Body = void (*)(benchmark::State&, std::size_t);
  const auto add = [](const char* name, Body body, std::size_t n) {
    return benchmark::RegisterBenchmark((std::string(name) + "/" + sizeName(n)).c_str(), body, n)
        ->Unit(benchmark::kMicrosecond);
  };
  for (std::size_t n : kSizes) {
    add("HeapPerQso", heapPerQso, n)->Iterations(1)->Repetitions(1);
    add("Floor", floorRescore, n);
    add("Rescore", rescore, n);
    add("GetResult", getResultAlone, n);
    add("CheckCallStored", checkCallStored, n);
    add("CheckCallUnstored", checkCallUnstored, n);
    add("AddDuplicate", addDuplicate, n);
    add("RemoveMiddle", removeMiddle, n)->UseManualTime();
    add("VectorEraseMiddle", vectorEraseMiddle, n)->UseManualTime();
    // Quadratic: at the largest size one pass takes tens of seconds.
    auto* literal = add("LiteralRescore", literalRescore, n);
    if (n == kSizes.back()) literal->Iterations(1)->Repetitions(1);
  }
}

}  // namespace
}  // namespace norvel::bench

int main(int argc, char** argv) {
  // The plug-in writes its settings relative to the working folder: give it one of its own.
  namespace fs = std::filesystem;
  const fs::path scratch = fs::temp_directory_path() / ("norvel-bench-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  fs::current_path(scratch);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  norvel::bench::registerAll();
  norvel::bench::RatioTable table(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                       : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&table);
  const bool allMet = table.print(stdout);
  benchmark::Shutdown();

  fs::current_path(fs::temp_directory_path());
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return allMet ? 0 : 1;
}
