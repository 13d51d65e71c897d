// An add that cannot get memory must leave the store exactly as it was, and be told apart
// from a duplicate by the caller that is answered rather than thrown at: this program
// replaces the allocation functions so that, for each add of a long run, every allocation
// the add makes is made to fail in turn (and every one after it, as when memory has run
// out), and the store is then held against the plain model of it.
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/QsoStore.h"
#include "tests/support/PlainStore.h"

namespace {

// Allocations left before they fail; negative: none fails.
long allocationsLeft = -1;
long failedAllocations = 0;

// Out of line, so that the compiler does not pair the free with the replaced new.
[[gnu::noinline]] void giveBack(void* p) noexcept { std::free(p); }

}  // namespace

void* operator new(std::size_t size) {
  if (allocationsLeft == 0) {
    ++failedAllocations;
    throw std::bad_alloc();
  }
  if (allocationsLeft > 0) --allocationsLeft;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { giveBack(p); }
void operator delete[](void* p) noexcept { giveBack(p); }
void operator delete(void* p, std::size_t) noexcept { giveBack(p); }
void operator delete[](void* p, std::size_t) noexcept { giveBack(p); }

namespace norvel {
namespace {

class StoreRollback : public ::testing::Test {
 protected:
  void TearDown() override { allocationsLeft = -1; }

  // The record of the i-th add: texts long enough now and then to need memory of their
  // own, a new band now and then, countries that keep coming back and a few that do not.
  static CQsoRecord qsoNumber(std::size_t i, std::mt19937& random) {
    CQsoRecord r;
    r.call = "K" + std::to_string(i % 2300);  // calls repeat on other bands and as duplicates
    if (i % 7 == 0) r.call += "/A-CALL-LONGER-THAN-ANY-INLINE-TEXT";
    r.band = std::to_string(random() % 6);
    if (i % 400 == 0) r.band = "BAND-" + std::to_string(i) + "-WITH-A-LONG-NAME";
    r.country = i % 13 == 0 ? "COUNTRY-" + std::to_string(i) + "-ONLY-ONCE" : "C" + std::to_string(random() % 40);
    r.mode = std::to_string(i);
    r.sentExchange = i % 5 == 0 ? "A-SENT-EXCHANGE-OF-MANY-CHARACTERS" : "599";
    return r;
  }

  void expectSameAsModel(const CQsoRecord& tried, std::size_t step) {
    ASSERT_EQ(store.qsos.size(), model.records.size()) << "step " << step;
    ASSERT_EQ(store.bands.texts(), model.bands) << "step " << step;
    ASSERT_EQ(store.qsos.hasCountryOnBand(tried.band, tried.country), model.hasCountryOnBand(tried.band, tried.country))
        << "step " << step;
    const auto found = store.qsos.find(tried.call, tried.band);
    const CQsoRecord* expected = model.find(tried.call, tried.band);
    ASSERT_EQ(found != nullptr, expected != nullptr) << "step " << step;
    if (found) {
      ASSERT_EQ(found->mode, expected->mode) << "step " << step;
    }
  }

  void expectSameOrder(std::size_t step) {
    std::size_t i = 0;
    for (const CQsoRecord& r : store.qsos) {
      ASSERT_EQ(r.mode, model.records[i].mode) << "position " << i << ", step " << step;
      ASSERT_EQ(r.sentExchange, model.records[i].sentExchange) << "position " << i << ", step " << step;
      ++i;
    }
  }

  CQsoStore store;
  testing::PlainStore model;
};

// Even steps add as the core does (a refusal throws), odd ones as the boundary does (a
// refusal is answered false, and a duplicate is never refused).
TEST_F(StoreRollback, AnAddThatFindsNoMemoryChangesNothing) {
  std::mt19937 random(12);
  std::size_t failedAdds = 0;
  for (std::size_t step = 0; step < 4000; ++step) {
    const CQsoRecord qso = qsoNumber(step, random);
    const bool duplicate = model.find(qso.call, qso.band) != nullptr;
    // Fail the first allocation of the add, then the second, ... until the add needs no more.
    for (long allowed = 0;; ++allowed) {
      const long failedBefore = failedAllocations;
      allocationsLeft = allowed;
      bool refused = false;
      if (step % 2 == 0) {
        try {
          store.add(qso);
        } catch (const std::bad_alloc&) {
          refused = true;
        }
      } else {
        refused = !store.tryAdd(viewOf(qso));
      }
      allocationsLeft = -1;
      const bool failed = failedAllocations != failedBefore;
      if (!failed) {
        ASSERT_FALSE(refused) << "refused with memory to spare, step " << step;
        break;
      }
      if (step % 2 == 0) {
        ASSERT_TRUE(refused) << "a failed allocation was swallowed, step " << step;
      } else {
        ASSERT_EQ(refused, !duplicate) << "step " << step << (duplicate ? ": a duplicate" : ": a new QSO");
      }
      ++failedAdds;
      expectSameAsModel(qso, step);
      if (step % 101 == 0) expectSameOrder(step);
      if (HasFatalFailure()) return;
    }
    model.add(qso);
    expectSameAsModel(qso, step);
    if (HasFatalFailure()) return;
  }
  expectSameOrder(4000);
  // The failures did bite: the store asks for memory in steps (a block of records, a chunk
  // of texts, a grown index shard, a new value), every few adds over the run.
  EXPECT_GT(failedAdds, 4000u / 20);

  // Nothing left half-done: taking every QSO away again, a removal finds what it counts.
  std::vector<CQsoRecord> stored = model.records;
  std::shuffle(stored.begin(), stored.end(), random);
  for (const CQsoRecord& r : stored) {
    ASSERT_TRUE(store.qsos.remove(r.call, r.band)) << r.call << " " << r.band;
    model.remove(r.call, r.band);
    ASSERT_EQ(store.qsos.hasCountryOnBand(r.band, r.country), model.hasCountryOnBand(r.band, r.country))
        << r.band << " " << r.country;
  }
  EXPECT_TRUE(store.qsos.empty());
}

}  // namespace
}  // namespace norvel
