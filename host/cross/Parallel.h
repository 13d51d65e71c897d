// Work spread over threads where every item writes only its own results, so the outcome does
// not depend on how many threads ran or in which order they took the items.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace norvel::cross {

inline unsigned threadCount(unsigned asked) {
  if (asked != 0) return asked;
  return std::max(1u, std::thread::hardware_concurrency());
}

// How many workers forEachItem starts: fewer than threads when there are few runs of items.
inline unsigned workersFor(std::size_t count, unsigned threads, std::size_t run = 16) {
  const std::size_t runs = (count + run - 1) / run;
  return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(threadCount(threads), runs)));
}

// body(worker, item) for every item below count, worker below workersFor(count, threads, run);
// items are handed out in runs.
template <class Body>
void forEachItem(std::size_t count, unsigned threads, Body body, std::size_t run = 16) {
  const unsigned workers = workersFor(count, threads, run);
  if (workers == 1) {
    for (std::size_t i = 0; i < count; ++i) body(0u, i);
    return;
  }
  std::atomic<std::size_t> next{0};
  const auto work = [&](unsigned worker) {
    for (;;) {
      const std::size_t first = next.fetch_add(run);
      if (first >= count) return;
      for (std::size_t i = first, end = std::min(count, first + run); i < end; ++i) body(worker, i);
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(workers - 1);
  for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work, w);
  work(0);
  for (auto& t : pool) t.join();
}

}  // namespace norvel::cross
