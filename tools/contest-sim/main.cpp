// contest-sim: writes a simulated contest's logs and the truth of its errors into a folder.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "tools/contest-sim/ContestSim.h"

namespace {

constexpr const char* kUsage =
    "usage: contest-sim --out FOLDER [--stations N] [--qsos N] [--seed N] [--contest NAME]\n"
    "                   [--exchange rst-serial|rst-serial-region] [--busts P] [--missing P] [--serials P] [--dupes P]\n"
    "                   [--clock-stations N] [--clock-minutes N] [--not-sent N] [--heard-once N]\n"
    "                   [--checklogs N] [--one-minute-apart P] [--threads N]\n"
    "P is a share of the QSOs between two sent logs (0.01: one in a hundred).\n";

// Accepts a number only if it reaches the end of text, so 50x is refused. Shares must also be zero
// or more, which keeps out nan as well. A minus sign is read only for signed types:
// --clock-minutes takes -7, a clock that is slow, while --stations refuses it.
template <class Number>
bool parse(const char* text, Number& value) {
  const char* end = text + std::strlen(text);
  if constexpr (std::is_floating_point_v<Number>) {
    char* stop = nullptr;
    value = static_cast<Number>(std::strtod(text, &stop));
    return stop == end && value >= 0;
  } else {
    return std::from_chars(text, end, value).ptr == end;
  }
}

}  // namespace

int main(int argc, char** argv) {
  norvel::sim::SimOptions o;
  std::string out, exchange = "rst-serial";
  // Each entry stores its value and returns whether it is acceptable. The lambdas write to o, out
  // and exchange by reference, so those are declared first; an option not given keeps its default
  // from SimOptions, and one given twice keeps the last value.
  const std::map<std::string, std::function<bool(const char*)>> flags = {
      {"--out", [&](const char* v) { out = v; return !out.empty(); }},
      {"--stations", [&](const char* v) { return parse(v, o.stations); }},
      {"--qsos", [&](const char* v) { return parse(v, o.qsosPerStation); }},
      {"--seed", [&](const char* v) { return parse(v, o.seed); }},
      {"--contest", [&](const char* v) { o.contest = v; return !o.contest.empty(); }},
      {"--exchange", [&](const char* v) { exchange = v; return exchange == "rst-serial" || exchange == "rst-serial-region"; }},
      {"--busts", [&](const char* v) { return parse(v, o.busts); }},
      {"--missing", [&](const char* v) { return parse(v, o.missing); }},
      {"--serials", [&](const char* v) { return parse(v, o.serials); }},
      {"--dupes", [&](const char* v) { return parse(v, o.dupes); }},
      {"--clock-stations", [&](const char* v) { return parse(v, o.clockStations); }},
      {"--clock-minutes", [&](const char* v) { return parse(v, o.clockMinutes); }},
      {"--not-sent", [&](const char* v) { return parse(v, o.notSent); }},
      {"--heard-once", [&](const char* v) { return parse(v, o.heardOnce); }},
      {"--checklogs", [&](const char* v) { return parse(v, o.checklogs); }},
      {"--one-minute-apart", [&](const char* v) { return parse(v, o.oneMinuteApart); }},
      {"--threads", [&](const char* v) { return parse(v, o.threads); }},
  };
  for (int i = 1; i < argc; i += 2) {
    const auto flag = flags.find(argv[i]);
    // The order of the tests matters: the flag must be known and a value must follow before the
    // handler is called, since argv[argc] is null and the handlers read their text at once.
    if (flag == flags.end() || i + 1 >= argc || !flag->second(argv[i + 1])) {
      std::fprintf(stderr, "contest-sim: bad argument %s\n%s", argv[i], kUsage);
      return 2;
    }
  }
  // The folder has no default, so a run without --out ends here before anything is written.
  if (out.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  o.region = exchange == "rst-serial-region";
  const norvel::sim::SimSummary summary = norvel::sim::simulate(o, out);
  // Exit code 1 means the contest could not be written, 2 that the arguments were wrong.
  if (!summary.error.empty()) {
    std::fprintf(stderr, "contest-sim: %s\n", summary.error.c_str());
    return 1;
  }
  // The cast makes the 64-bit counts match %llu on platforms where uint64_t is unsigned long.
  std::printf("%u logs, %llu QSO lines in %s\n", summary.logs, static_cast<unsigned long long>(summary.qsoLines), out.c_str());
  for (const auto& [kind, n] : summary.injected) std::printf("  %-13s %llu\n", kind.c_str(), static_cast<unsigned long long>(n));
  return 0;
}
