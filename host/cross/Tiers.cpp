#include "host/cross/Tiers.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <tuple>

#include "host/cross/OneEdit.h"
#include "host/cross/Parallel.h"

namespace norvel::cross {

namespace {

// A candidate pair and the order it is taken in: time difference, then A's time, then where
// A and B are written (file, line), then their numbers, so no two pairs tie.
struct Pair {
  std::uint64_t distanceAndTime;
  std::uint64_t refA, refB;
  std::uint32_t a, b;

  bool operator<(const Pair& o) const {
    return std::tie(distanceAndTime, refA, refB, a, b) < std::tie(o.distanceAndTime, o.refA, o.refB, o.a, o.b);
  }
  bool operator>(const Pair& o) const { return o < *this; }
};

struct Finder {
  const IndexedContest& c;
  const Matches& m;
  const CrossOptions& options;
  // By call: the logs whose call is one edit from it (filled for the bust tier).
  const std::vector<std::vector<std::uint32_t>>* near = nullptr;

  bool free(std::uint32_t q) const { return m.partner[q] == kNoQso; }

  Pair pair(std::uint32_t logA, std::uint32_t a, std::uint32_t logB, std::uint32_t b) const {
    const auto distance = static_cast<std::uint64_t>(std::abs(c.minute[b] - c.minute[a]));
    const auto time = static_cast<std::uint32_t>(c.minute[a]) ^ 0x80000000u;
    return {distance << 32 | time, c.ref(logA, a), c.ref(logB, b), a, b};
  }

  // A pair both sides would find once each: kept from the side written first.
  void symmetric(std::uint32_t logA, std::uint32_t a, std::uint32_t logB, std::uint32_t b,
                 std::vector<Pair>& out) const {
    const auto first = std::pair(c.minute[a], c.ref(logA, a)), second = std::pair(c.minute[b], c.ref(logB, b));
    if (first < second) out.push_back(pair(logA, a, logB, b));
  }

  // The QSOs of run logging within [from, to] minutes of a's time, free.
  template <class Each>
  void within(Run run, std::uint32_t a, int from, int to, Each each) const {
    const auto* base = c.minute.data();
    for (const auto* at = std::lower_bound(base + run.first, base + run.last, c.minute[a] - to);
         at != base + run.last && *at <= c.minute[a] + to; ++at) {
      const auto b = static_cast<std::uint32_t>(at - base);
      if (std::abs(*at - c.minute[a]) >= from && free(b)) each(b);
    }
  }

  void candidates(Tier tier, std::uint32_t logA, std::uint32_t a, std::vector<Pair>& out) const {
    const int window = options.window;
    const std::uint32_t callA = c.ownCall[logA];
    if (tier == Tier::Bust) {
      for (std::uint32_t logB : (*near)[c.workedCall[a]]) {
        if (logB == logA) continue;
        within(c.onBand(logB, callA, c.band[a]), a, 0, window, [&](std::uint32_t b) { out.push_back(pair(logA, a, logB, b)); });
      }
      return;
    }
    const std::uint32_t logB = c.logOfCall[c.workedCall[a]];
    if (logB == kNoQso || logB == logA) return;
    const auto take = [&](std::uint32_t b) { symmetric(logA, a, logB, b, out); };
    if (tier == Tier::Exact) within(c.onBand(logB, callA, c.band[a]), a, 0, window, take);
    if (tier == Tier::Time) within(c.onBand(logB, callA, c.band[a]), a, window + 1, options.candidateWindow, take);
    if (tier == Tier::Band) {
      const Run run = c.worked(logB, callA);
      for (std::uint32_t b = run.first; b < run.last; ++b)
        if (c.band[b] != c.band[a] && std::abs(c.minute[b] - c.minute[a]) <= window && free(b)) take(b);
    }
  }
};

// By call: which logs' calls are one edit from it, for the calls the free QSOs logged.
std::vector<std::vector<std::uint32_t>> oneEditLogs(const IndexedContest& c, const Matches& m, unsigned threads) {
  std::vector<std::uint8_t> wanted(c.calls.size(), 0);
  for (std::uint32_t q = 0; q < m.partner.size(); ++q)
    if (m.partner[q] == kNoQso) wanted[c.workedCall[q]] = 1;
  std::vector<std::string_view> own;
  own.reserve(c.logCount());
  for (std::uint32_t call : c.ownCall) own.push_back(c.calls.text(call));
  const OneEditIndex index(own);
  std::vector<std::vector<std::uint32_t>> near(c.calls.size());
  forEachItem(near.size(), threads, [&](unsigned, std::size_t call) {
    if (wanted[call]) index.near(c.calls.text(static_cast<std::uint32_t>(call)), near[call]);
  }, 256);
  return near;
}

// Every worker's candidates, each sorted; then taken in their one merged order while both
// QSOs are free.
void resolve(Tier tier, const Finder& finder, Matches& m, unsigned threads) {
  const IndexedContest& c = finder.c;
  std::vector<std::vector<Pair>> found(workersFor(c.logCount(), threads, 1));
  forEachItem(c.logCount(), threads, [&](unsigned worker, std::size_t log) {
    const auto logA = static_cast<std::uint32_t>(log);
    for (std::uint32_t a = c.start[logA]; a < c.start[logA + 1]; ++a)
      if (finder.free(a)) finder.candidates(tier, logA, a, found[worker]);
  }, 1);
  forEachItem(found.size(), threads, [&](unsigned, std::size_t w) { std::sort(found[w].begin(), found[w].end()); }, 1);

  using Head = std::pair<Pair, std::size_t>;
  const auto later = [](const Head& x, const Head& y) { return x.first > y.first; };
  std::priority_queue<Head, std::vector<Head>, decltype(later)> heads(later);
  std::vector<std::size_t> next(found.size(), 0);
  for (std::size_t w = 0; w < found.size(); ++w)
    if (!found[w].empty()) heads.emplace(found[w][next[w]++], w);
  const Tier partnerTier = tier == Tier::Bust ? Tier::BustPartner : tier;
  while (!heads.empty()) {
    const auto [p, w] = heads.top();
    heads.pop();
    if (next[w] < found[w].size()) heads.emplace(found[w][next[w]++], w);
    if (m.partner[p.a] != kNoQso || m.partner[p.b] != kNoQso) continue;
    m.partner[p.a] = p.b;
    m.partner[p.b] = p.a;
    m.tier[p.a] = tier;
    m.tier[p.b] = partnerTier;
  }
}

}  // namespace

Matches matchTiers(const IndexedContest& c, const CrossOptions& options) {
  const std::size_t total = c.workedCall.size();
  Matches m{std::vector<std::uint32_t>(total, kNoQso), std::vector<Tier>(total, Tier::Free)};
  Finder finder{c, m, options};
  resolve(Tier::Exact, finder, m, options.threads);
  const auto near = oneEditLogs(c, m, options.threads);
  finder.near = &near;
  for (Tier tier : {Tier::Bust, Tier::Band, Tier::Time}) resolve(tier, finder, m, options.threads);
  return m;
}

}  // namespace norvel::cross
