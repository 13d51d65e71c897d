#include "host/cross/Tiers.h"

#include <algorithm>
#include <cstdlib>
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

  // A pair both sides would find, as the side written first would make it.
  Pair symmetric(std::uint32_t logA, std::uint32_t a, std::uint32_t logB, std::uint32_t b) const {
    const auto first = std::pair(c.minute[a], c.ref(logA, a)), second = std::pair(c.minute[b], c.ref(logB, b));
    return first < second ? pair(logA, a, logB, b) : pair(logB, b, logA, a);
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
    // Either side finds the same pairs of the two logs: the lower log alone looks.
    // (a's own pairs with an earlier log are that log's to take: a is not looked at.)
    const std::uint32_t logB = c.logOfCall[c.workedCall[a]];
    if (logB == kNoQso || logB <= logA || !free(a)) return;
    const auto take = [&](std::uint32_t b) { out.push_back(symmetric(logA, a, logB, b)); };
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

// Sorted pairs taken in their order while both QSOs are free.
void take(Tier tier, const std::vector<Pair>& pairs, Matches& m) {
  const Tier partnerTier = tier == Tier::Bust ? Tier::BustPartner : tier;
  for (const Pair& p : pairs) {
    if (m.partner[p.a] != kNoQso || m.partner[p.b] != kNoQso) continue;
    m.partner[p.a] = p.b;
    m.partner[p.b] = p.a;
    m.tier[p.a] = tier;
    m.tier[p.b] = partnerTier;
  }
}

// Outside the bust tier a QSO's candidates are all in the one log of the call it worked, so
// the pairs of two logs share no QSO with any other pair: each log takes the pairs it shares
// with the logs after it, on its own, as the one order over all of them would.
void resolveByLog(Tier tier, const Finder& finder, Matches& m, unsigned threads) {
  const IndexedContest& c = finder.c;
  std::vector<std::vector<Pair>> found(workersFor(c.logCount(), threads, 1));
  forEachItem(c.logCount(), threads, [&](unsigned worker, std::size_t log) {
    const auto logA = static_cast<std::uint32_t>(log);
    std::vector<Pair>& pairs = found[worker];
    pairs.clear();
    for (std::uint32_t a = c.start[logA]; a < c.start[logA + 1]; ++a) finder.candidates(tier, logA, a, pairs);
    std::sort(pairs.begin(), pairs.end());
    take(tier, pairs, m);
  }, 1);
}

// The bust tier: a QSO's candidates are in the logs of every call one edit from the one it
// logged, so all the tier's pairs (the few QSOs left free) are taken in one order.
void resolve(Tier tier, const Finder& finder, Matches& m, unsigned threads) {
  if (tier != Tier::Bust) return resolveByLog(tier, finder, m, threads);
  const IndexedContest& c = finder.c;
  std::vector<std::vector<Pair>> found(workersFor(c.logCount(), threads, 1));
  forEachItem(c.logCount(), threads, [&](unsigned worker, std::size_t log) {
    const auto logA = static_cast<std::uint32_t>(log);
    for (std::uint32_t a = c.start[logA]; a < c.start[logA + 1]; ++a)
      if (finder.free(a)) finder.candidates(tier, logA, a, found[worker]);
  }, 1);
  std::vector<Pair> pairs;
  for (const std::vector<Pair>& part : found) pairs.insert(pairs.end(), part.begin(), part.end());
  std::sort(pairs.begin(), pairs.end());
  take(tier, pairs, m);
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
