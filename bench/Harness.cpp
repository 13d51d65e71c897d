#include "bench/Harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>

namespace norvel::bench {
namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

State runOnce(const Case& c, std::size_t iterations) {
  State state(iterations);
  c.body(state);
  return state;
}

// Enough iterations for a repetition to last the minimum; at most two trial runs, since
// each run repeats the case's set-up (a loaded plug-in, a stored log).
std::size_t calibrate(const Case& c, double minSeconds, std::string& failure) {
  if (c.fixedIterations) return c.fixedIterations;
  std::size_t iterations = 1;
  for (int trial = 0; trial < 2; ++trial) {
    const State s = runOnce(c, iterations);
    if (!s.failure().empty()) {
      failure = s.failure();
      return 0;
    }
    const double perIteration = s.seconds() / static_cast<double>(iterations);
    const double wanted = std::ceil(minSeconds / std::max(perIteration, 1e-9));
    const std::size_t next = static_cast<std::size_t>(std::min(wanted, 1e8));
    // A trial that took a hundredth of the minimum or more predicts well enough.
    if (s.seconds() * 100 >= minSeconds || trial == 1) return std::max<std::size_t>(next, 1);
    iterations = std::max<std::size_t>(next / 100, iterations * 10);
  }
  return iterations;
}

std::string scaled(double seconds) {
  if (seconds <= 0) return "-";  // a case that reports figures, not time
  char text[32];
  if (seconds >= 1) std::snprintf(text, sizeof text, "%.3f s", seconds);
  else if (seconds >= 1e-3) std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
  else if (seconds >= 1e-6) std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
  else std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
  return text;
}

}  // namespace

bool Harness::run(const Options& options) {
  const std::regex filter(options.filter.empty() ? std::string(".") : options.filter);
  std::vector<const Case*> selected;
  for (const Case& c : cases_) {
    if (std::regex_search(c.name, filter)) selected.push_back(&c);
  }
  if (options.list) {
    for (const Case* c : selected) std::printf("%s\n", c->name.c_str());
    return true;
  }

  bool allRan = true;
  std::map<const Case*, std::size_t> iterations;
  for (const Case* c : selected) {
    std::string failure;
    const std::size_t n = calibrate(*c, options.minSeconds, failure);
    if (n == 0) {
      std::printf("%-40s FAILED: %s\n", c->name.c_str(), failure.c_str());
      allRan = false;
    } else {
      iterations[c] = n;
    }
  }

  // What runs together: a pair whose cases are both calibrated, else a case alone.
  std::vector<std::vector<const Case*>> units;
  std::map<std::string, const Case*> byName;
  for (const auto& [c, n] : iterations) byName[c->name] = c;
  std::map<const Case*, bool> placed;
  for (const auto& [a, b] : pairs_) {
    const auto ca = byName.find(a), cb = byName.find(b);
    if (ca == byName.end() || cb == byName.end() || placed[ca->second] || placed[cb->second]) continue;
    units.push_back({ca->second, cb->second});
    placed[ca->second] = placed[cb->second] = true;
  }
  for (const Case* c : selected) {
    if (iterations.count(c) && !placed[c]) units.push_back({c});
  }

  std::vector<const std::vector<const Case*>*> order;
  for (const auto& unit : units) {
    int reps = options.repetitions;
    for (const Case* c : unit) reps = std::min(reps, c->repetitions ? c->repetitions : reps);
    order.insert(order.end(), static_cast<std::size_t>(std::max(reps, 1)), &unit);
  }
  std::mt19937 random(20240221);
  std::shuffle(order.begin(), order.end(), random);

  std::map<const Case*, std::vector<State>> runs;
  std::map<const Case*, std::string> failures;
  for (const auto* unit : order) {
    std::vector<const Case*> members = *unit;
    if (members.size() == 2 && random() % 2) std::swap(members[0], members[1]);
    for (const Case* c : members) {
      if (failures.count(c)) continue;
      State s = runOnce(*c, iterations[c]);
      if (!s.failure().empty()) failures[c] = s.failure();
      else runs[c].push_back(std::move(s));
    }
  }

  std::printf("%-40s %14s %14s %14s %11s %5s\n", "Case", "median", "fastest", "slowest", "iterations", "reps");
  for (const Case* c : selected) {
    if (const auto f = failures.find(c); f != failures.end()) {
      std::printf("%-40s FAILED: %s\n", c->name.c_str(), f->second.c_str());
      allRan = false;
      continue;
    }
    const auto r = runs.find(c);
    if (r == runs.end()) continue;
    const double n = static_cast<double>(iterations[c]);
    Result& result = results_[c->name];
    std::vector<double> perIteration;
    std::map<std::string, std::vector<double>> figures;
    for (const State& s : r->second) {
      result.repetitions.push_back({s.seconds() / n, s.figures()});
      perIteration.push_back(s.seconds() / n);
      for (const auto& [name, value] : s.figures()) figures[name].push_back(value);
    }
    result.secondsPerIteration = median(perIteration);
    result.iterations = iterations[c];
    for (auto& [name, values] : figures) result.figures[name] = median(std::move(values));
    const auto [fastest, slowest] = std::minmax_element(perIteration.begin(), perIteration.end());
    std::printf("%-40s %14s %14s %14s %11zu %5zu\n", c->name.c_str(), scaled(result.secondsPerIteration).c_str(),
                scaled(*fastest).c_str(), scaled(*slowest).c_str(), result.iterations, perIteration.size());
    std::fflush(stdout);
  }
  return allRan;
}

const Result* Harness::result(const std::string& name) const {
  const auto it = results_.find(name);
  return it == results_.end() ? nullptr : &it->second;
}

double Harness::paired(const std::string& a, const std::string& b,
                       const std::function<double(const Repetition&, const Repetition&)>& f) const {
  const Result* ra = result(a);
  const Result* rb = result(b);
  if (!ra || !rb || ra->repetitions.empty()) return NAN;
  // Cases that were not paired (or one failed partway) still give a ratio, of their medians.
  if (ra->repetitions.size() != rb->repetitions.size()) {
    return f({ra->secondsPerIteration, ra->figures}, {rb->secondsPerIteration, rb->figures});
  }
  std::vector<double> values;
  for (std::size_t i = 0; i < ra->repetitions.size(); ++i) values.push_back(f(ra->repetitions[i], rb->repetitions[i]));
  return median(std::move(values));
}

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](const char* prefix) -> const char* {
      const std::string p = prefix;
      return arg.compare(0, p.size(), p) == 0 ? argv[i] + p.size() : nullptr;
    };
    if (const char* reps = value("--repetitions=")) options.repetitions = std::max(1, std::atoi(reps));
    else if (const char* seconds = value("--min-time=")) options.minSeconds = std::atof(seconds);
    else if (const char* filter = value("--filter=")) options.filter = filter;
    else if (arg == "--list") options.list = true;
    else {
      std::fprintf(stderr,
                   "usage: %s [--filter=REGEX] [--repetitions=N] [--min-time=SECONDS] [--list]\n"
                   "unknown argument: %s\n", argv[0], argv[i]);
      return false;
    }
  }
  return true;
}

}  // namespace norvel::bench
