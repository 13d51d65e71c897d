#include "bench/RatioTable.h"

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/Sizes.h"

namespace norvel::bench {
namespace {

#if defined(_WIN32)
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

struct Row {
  std::string what;
  double measured;
  std::optional<double> limit;  // none: shown for information
  const char* unit = "x";
};

double valueOf(const std::map<std::string, double>& figures, const std::string& name) {
  const auto it = figures.find(name);
  return it == figures.end() ? NAN : it->second;
}

class Figures {
 public:
  explicit Figures(const Harness& h) : h_(h) {}
  double seconds(const std::string& name) const {
    const Result* r = h_.result(name);
    return r ? r->secondsPerIteration : NAN;
  }
  double figure(const std::string& name, const std::string& figureName) const {
    const Result* r = h_.result(name);
    if (!r) return NAN;
    const auto it = r->figures.find(figureName);
    return it == r->figures.end() ? NAN : it->second;
  }
  // Each repetition's ratio with the one beside it, their median.
  double ratio(const std::string& a, const std::string& b) const {
    return h_.paired(a, b, [](const Repetition& x, const Repetition& y) { return x.secondsPerIteration / y.secondsPerIteration; });
  }
  double figureRatio(const std::string& a, const std::string& b, const std::string& figureName) const {
    return h_.paired(a, b, [&](const Repetition& x, const Repetition& y) {
      return valueOf(x.figures, figureName) / valueOf(y.figures, figureName);
    });
  }
  double paired(const std::string& a, const std::string& b,
                const std::function<double(const Repetition&, const Repetition&)>& f) const {
    return h_.paired(a, b, f);
  }

 private:
  const Harness& h_;
};

// Hostile logs: peak memory within 4 times the file and 64 MB, and the time per byte at the
// larger size held against the smaller (linear), each shown beside a normal log's.
void hostileRows(const Figures& f, std::vector<Row>& rows) {
  const auto perByte = [](const Repetition& r) { return r.secondsPerIteration / valueOf(r.figures, "bytes"); };
  const auto [small, large] = kHostileMegabytes;
  for (const char* shape : {"TinyRecords", "StrayBrackets", "StrayBracketsCheck", "DamagedLengths"}) {
    for (std::size_t mb : kHostileMegabytes) {
      const std::string name = caseName(shape, mb), label = std::string(shape) + ", " + sizeName(mb) + " MB";
      const double bound = 4 * f.figure(name, "bytes") + 64.0 * 1024 * 1024;
      rows.push_back({"norvel-host peak memory / (4 x log + 64 MB), " + label, f.figure(name, "peak_bytes") / bound, 1.0});
      rows.push_back({"norvel-host time per byte / a normal log's, " + label,
                      f.paired(name, caseName("NormalBytes", mb),
                               [&](const Repetition& x, const Repetition& y) { return perByte(x) / perByte(y); }),
                      std::nullopt});
    }
    const std::string a = caseName(shape, large), b = caseName(shape, small);
    rows.push_back({"norvel-host time per byte, " + std::string(shape) + ", " + sizeName(large) + " MB / " +
                        sizeName(small) + " MB",
                    (f.seconds(a) / f.figure(a, "bytes")) / (f.seconds(b) / f.figure(b, "bytes")), 1.5});
  }
}

// The cross-check of a simulated contest: within its floor's reach and a time limit, as fast
// per QSO at full size as at a tenth, its processes' memory within a share per QSO.
void crossCheckRows(const Figures& f, std::vector<Row>& rows) {
  const auto [tenth, full] = kContestLogs;
  const auto label = [](std::size_t logs) { return sizeName(logs) + " logs"; };
  for (std::size_t logs : kContestLogs) {
    rows.push_back({"norvel-host --cross-check / read-and-split floor, " + label(logs),
                    f.ratio(caseName("CrossCheck", logs), caseName("CrossFloor", logs)),
                    logs == full ? std::optional<double>(5.0) : std::nullopt});
  }
  const std::string a = caseName("CrossCheck", full), b = caseName("CrossCheck", tenth);
  rows.push_back({"norvel-host --cross-check, " + label(full) + " (" + sizeLabel(static_cast<std::size_t>(f.figure(a, "qsos"))) + ")",
                  f.seconds(a), 30.0, " s"});
  rows.push_back({"norvel-host --cross-check time per QSO, " + label(full) + " / " + label(tenth),
                  (f.seconds(a) / f.figure(a, "qsos")) / (f.seconds(b) / f.figure(b, "qsos")), 1.3});
  rows.push_back({"norvel-host --cross-check peak memory per QSO, all its processes, " + label(full),
                  f.figure(a, "peak_bytes") / f.figure(a, "qsos"), 600.0, " B"});
}

std::vector<Row> rows(const Figures& f) {
  std::vector<Row> rows;
  for (std::size_t n : kRescoreSizes) {
    rows.push_back({"Full rescore / copy-and-index floor, " + sizeLabel(n),
                    f.ratio(caseName("Rescore", n), caseName("CopyIndexFloor", n)), 1.5});
    rows.push_back({"Full rescore / the copy alone, " + sizeLabel(n), f.ratio(caseName("Rescore", n), caseName("Floor", n)),
                    std::nullopt});
  }
  // What stays of a call when the log's size is taken out: the line through two short logs, at zero QSOs.
  const auto [few, more] = kFixedCostSizes;
  const double fixed = f.paired(caseName("GetResult", few), caseName("GetResult", more), [&](const Repetition& x, const Repetition& y) {
    const double atFew = x.secondsPerIteration, atMore = y.secondsPerIteration;
    return atFew - (atMore - atFew) * static_cast<double>(few) / static_cast<double>(more - few);
  });
  const double large = f.seconds(caseName("GetResult", kLarge));
  rows.push_back({"GetResult0 on an unchanged stored log, fixed cost", fixed * 1e6,
                  kWindows ? std::optional<double>(5.0) : std::nullopt, " us"});
  rows.push_back({"GetResult0 on an unchanged stored log, " + sizeLabel(kLarge), large * 1e6, std::nullopt, " us"});
  rows.push_back({"GetResult0 in report mode / (raw write + formatting), " + sizeLabel(kLarge),
                  f.ratio(caseName("ReportGetResult", kLarge), caseName("ReportFloor", kLarge)), 1.3});
  for (std::size_t n : kHostSizes) {
    // Under Wine a process start is a good part of both sides: shown, not held to the limit.
    rows.push_back({"norvel-host FILE / field-walking floor, " + sizeLabel(n),
                    f.ratio(caseName("HostRun", n), caseName("FieldWalk", n)),
                    kWindows ? std::nullopt : std::optional<double>(3.0)});
    if (!kWindows) {
      rows.push_back({"norvel-host FILE / cat FILE, " + sizeLabel(n), f.ratio(caseName("HostRun", n), caseName("Cat", n)),
                      std::nullopt});
    }
  }
  for (std::size_t n : kLiveSizes) {
    struct Live {
      const char *live, *plain, *name;
    };
    for (const Live& l : {Live{"HostRates", "PlainForRates", "--rates"}, Live{"HostChart", "PlainForChart", "--chart"},
                          Live{"HostFollowFirst", "PlainForFollow", "--follow, first summary"}}) {
      rows.push_back({std::string("norvel-host ") + l.name + " / norvel-host FILE, " + sizeLabel(n),
                      f.ratio(caseName(l.live, n), caseName(l.plain, n)), 1.5});
    }
    // Figures without a target: the goal scores a second log, the multipliers need the QSOs,
    // the check and the JSON a finding of most of them.
    for (const Live& l : {Live{"HostGoal", "PlainForGoal", "--goal (the same log)"},
                          Live{"HostMults", "PlainForMults", "--mults"}, Live{"HostCheck", "PlainForCheck", "--check"},
                          Live{"HostJson", "PlainForJson", "--json"}}) {
      rows.push_back({std::string("norvel-host ") + l.name + " / norvel-host FILE, " + sizeLabel(n),
                      f.ratio(caseName(l.live, n), caseName(l.plain, n)), std::nullopt});
    }
  }
  if (!kWindows) {
    const std::size_t n = kHostSizes.back();
    rows.push_back({"norvel-host peak resident memory per QSO, " + sizeLabel(n),
                    f.figure(caseName("HostRun", n), "peak_bytes") / static_cast<double>(n), 600.0, " B"});
    hostileRows(f, rows);
    crossCheckRows(f, rows);
  }
  for (std::size_t n : {kSmall, kLarge}) {
    rows.push_back({"CheckCall0 stored / one (call, band) look-up, " + sizeLabel(n),
                    f.ratio(caseName("CheckCallStored", n), caseName("InlineLookupsStored", n)), 1.5});
    rows.push_back({"CheckCall0 unstored / (call, band) + (band, country) look-ups, " + sizeLabel(n),
                    f.ratio(caseName("CheckCallUnstored", n), caseName("InlineLookupsUnstored", n)), 1.5});
  }
  rows.push_back({"RemoveData0 from the middle / find-and-erase in a vector, " + sizeLabel(kLarge),
                  f.ratio(caseName("RemoveMiddle", kLarge), caseName("FindEraseMiddle", kLarge)), 3.0});
  const std::size_t shortLog = kRemovalSizes.front(), longLog = kRemovalSizes.back();
  rows.push_back({"Removing " + sizeLabel(longLog) + " one by one (RemoveData0 each)",
                  f.seconds(caseName("RemoveAll", longLog)), std::nullopt, " s"});
  // Once a removal no longer shifts what follows, it costs the same at any size.
  rows.push_back({"Cost per removal, " + sizeLabel(longLog) + " / " + sizeLabel(shortLog),
                  f.figureRatio(caseName("RemoveAll", longLog), caseName("RemoveAll", shortLog), "seconds_per_removal"),
                  2.0});
  for (std::size_t n : {std::size_t{1000}, std::size_t{10000}, kLarge}) {
    rows.push_back({"Heap bytes per stored QSO, " + sizeLabel(n), f.figure(caseName("HeapPerQso", n), "bytes_per_qso"),
                    128.0, " B"});
  }
  return rows;
}

}  // namespace

bool printRatioTable(const Harness& harness, std::FILE* out) {
  bool allMet = true;
  std::fprintf(out, "\n%s build\n%-76s %12s %10s  %s\n", kWindows ? "Windows (Stats.dll)" : "Native (libStats.so)",
               "Target", "measured", "limit", "verdict");
  for (const Row& r : rows(Figures(harness))) {
    const bool missing = std::isnan(r.measured);
    char limit[32] = "-";
    const char* verdict = "";
    if (r.limit) {
      std::snprintf(limit, sizeof limit, "<= %g%s", *r.limit, r.unit);
      const bool met = r.measured <= *r.limit;
      verdict = missing ? "not measured" : met ? "met" : "MISSED";
      allMet = allMet && (missing || met);
    } else if (missing) {
      verdict = "not measured";
    }
    char measured[32] = "-";
    if (!missing) {
      // Two decimals, or three significant digits where two decimals would show nothing.
      const char* format = std::fabs(r.measured) >= 0.1 ? "%.2f%s" : "%.3g%s";
      std::snprintf(measured, sizeof measured, format, r.measured, r.unit);
    }
    std::fprintf(out, "%-76s %12s %10s%s%s\n", r.what.c_str(), measured, limit, *verdict ? "  " : "", verdict);
  }
  return allMet;
}

}  // namespace norvel::bench
