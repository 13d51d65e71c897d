// Replaces the global allocation functions of the whole process, the plug-in loaded into
// it included (the program exports them, and the plug-in's calls bind to the first
// definition), with ones that keep a running count.
#include "bench/AllocationCounter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace norvel::bench {
namespace {

bool counting = false;
long long liveBytes = 0;

void* allocate(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  if (counting) liveBytes += static_cast<long long>(malloc_usable_size(p));
  return p;
}

void release(void* p) noexcept {
  if (!p) return;
  if (counting) liveBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void startCountingHeap() {
  liveBytes = 0;
  counting = true;
}
void stopCountingHeap() { counting = false; }
long long countedHeapBytes() { return liveBytes; }

}  // namespace norvel::bench

#define NORVEL_REPLACEMENT __attribute__((visibility("default")))

NORVEL_REPLACEMENT void* operator new(std::size_t size) { return norvel::bench::allocate(size); }
NORVEL_REPLACEMENT void* operator new[](std::size_t size) { return norvel::bench::allocate(size); }
NORVEL_REPLACEMENT void operator delete(void* p) noexcept { norvel::bench::release(p); }
NORVEL_REPLACEMENT void operator delete[](void* p) noexcept { norvel::bench::release(p); }
NORVEL_REPLACEMENT void operator delete(void* p, std::size_t) noexcept { norvel::bench::release(p); }
NORVEL_REPLACEMENT void operator delete[](void* p, std::size_t) noexcept { norvel::bench::release(p); }
