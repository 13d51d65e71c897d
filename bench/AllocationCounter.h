// Counts the heap bytes the process holds while counting is on, so that a store's memory
// is read off as a difference. Off, the counter costs the timed runs one test per call.
#pragma once

#include <cstddef>

namespace norvel::bench {

// Every block allocated and freed between start and stop must lie within the window;
// the plug-in's state, loaded afresh just before, allocates nothing outside it.
void startCountingHeap();
void stopCountingHeap();
// Bytes allocated and not yet freed in the window, as the allocator sized the blocks.
long long countedHeapBytes();

}  // namespace norvel::bench
