#include "bench/ProcessHeaps.h"

#include <windows.h>

#include <vector>

namespace norvel::bench {

long long processHeapBytes() {
  std::vector<HANDLE> heaps(64);
  for (;;) {
    const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    if (count == 0) return -1;
    if (count <= heaps.size()) {
      heaps.resize(count);
      break;
    }
    heaps.resize(count);
  }
  long long bytes = 0;
  for (HANDLE heap : heaps) {
    if (!HeapLock(heap)) return -1;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += static_cast<long long>(entry.cbData) + entry.cbOverhead;
    }
    const bool walked = GetLastError() == ERROR_NO_MORE_ITEMS;
    HeapUnlock(heap);
    if (!walked) return -1;
  }
  return bytes;
}

}  // namespace norvel::bench
