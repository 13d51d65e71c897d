#include "bench/RatioTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "bench/Sizes.h"

namespace norvel::bench {
namespace {

double nanoseconds(double value, benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kSecond: return value * 1e9;
    case benchmark::kMillisecond: return value * 1e6;
    case benchmark::kMicrosecond: return value * 1e3;
    case benchmark::kNanosecond: return value;
  }
  return value;
}

double median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Row {
  std::string what;
  double measured;
  std::optional<double> limit;  // none: shown for information
  bool atLeast = false;         // the limit is a floor, not a ceiling
  const char* unit = "x";
};

}  // namespace

void RatioTable::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    // The library's own median where it computed one, else the median of the runs seen.
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type != Run::RT_Iteration && !median) continue;
    Figures& f = median ? medians_[run.run_name.function_name] : figures_[run.run_name.function_name];
    f.cpuNs.push_back(nanoseconds(run.GetAdjustedCPUTime(), run.time_unit));
    f.realNs.push_back(nanoseconds(run.GetAdjustedRealTime(), run.time_unit));
    for (const auto& [name, c] : run.counters) f.counters[name].push_back(c.value);
  }
}

const RatioTable::Figures* RatioTable::figures(const std::string& name) const {
  if (const auto it = medians_.find(name); it != medians_.end()) return &it->second;
  if (const auto it = figures_.find(name); it != figures_.end()) return &it->second;
  return nullptr;
}

double RatioTable::cpuNs(const std::string& name) const {
  const Figures* f = figures(name);
  return f ? median(f->cpuNs) : NAN;
}

double RatioTable::realNs(const std::string& name) const {
  const Figures* f = figures(name);
  return f ? median(f->realNs) : NAN;
}

double RatioTable::counter(const std::string& name, const std::string& counterName) const {
  const Figures* f = figures(name);
  if (!f) return NAN;
  const auto c = f->counters.find(counterName);
  return c == f->counters.end() ? NAN : median(c->second);
}

bool RatioTable::print(std::FILE* out) const {
  const std::string small = sizeName(kSizes.front()), large = sizeName(kSizes.back());
  std::vector<Row> rows;
  for (std::size_t n : kSizes) {
    rows.push_back({"Full rescore / floor, " + sizeLabel(n), cpuNs("Rescore/" + sizeName(n)) / cpuNs("Floor/" + sizeName(n)), 2.0});
  }
  const auto growth = [&](const char* what, const std::string& name, std::optional<double> limit) {
    rows.push_back({std::string(what) + ", " + sizeLabel(kSizes.back()) + " / " + sizeLabel(kSizes.front()),
                    cpuNs(name + "/" + large) / cpuNs(name + "/" + small), limit});
  };
  growth("Full rescore", "Rescore", 120.0);
  growth("CheckCall0 on a stored call", "CheckCallStored", 2.0);
  growth("CheckCall0 on an unstored call", "CheckCallUnstored", 2.0);
  growth("Duplicate AddData0", "AddDuplicate", 2.0);
  rows.push_back({"RemoveData0 from the middle / vector erase, " + sizeLabel(kSizes.back()),
                  realNs("RemoveMiddle/" + large) / realNs("VectorEraseMiddle/" + large), 3.0});
  rows.push_back({"Literal scans / plug-in, full rescore of " + sizeLabel(kSizes.back()),
                  cpuNs("LiteralRescore/" + large) / cpuNs("Rescore/" + large), 100.0, true});
  for (std::size_t n : kSizes) {
    rows.push_back({"Heap bytes per stored QSO, " + sizeLabel(n), counter("HeapPerQso/" + sizeName(n), "bytes_per_qso"),
                    400.0, false, " B"});
  }
  // What the memory of a large log costs any store: the floor's own growth.
  growth("Floor (no target)", "Floor", std::nullopt);
  growth("GetResult0 alone (no target)", "GetResult", std::nullopt);

  bool allMet = true;
  std::fprintf(out, "\n%-62s %10s %10s  %s\n", "Target", "measured", "limit", "verdict");
  for (const Row& r : rows) {
    const bool missing = std::isnan(r.measured);
    char limit[32] = "-";
    const char* verdict = "";
    if (r.limit) {
      std::snprintf(limit, sizeof limit, "%s %g%s", r.atLeast ? ">=" : "<=", *r.limit, r.unit);
      const bool met = !missing && (r.atLeast ? r.measured >= *r.limit : r.measured <= *r.limit);
      verdict = missing ? "not measured" : met ? "met" : "MISSED";
      allMet = allMet && met;
    }
    char measured[32] = "-";
    if (!missing) std::snprintf(measured, sizeof measured, "%.2f%s", r.measured, r.unit);
    std::fprintf(out, "%-62s %10s %10s  %s\n", r.what.c_str(), measured, limit, verdict);
  }
  return allMet;
}

}  // namespace norvel::bench
