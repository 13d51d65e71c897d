// The table of targets: each a ratio of two figures from this same run (or one figure),
// marked met or missed. A row whose cases did not run (a subset was asked for) says so.
#pragma once

#include <cstdio>

#include "bench/Harness.h"

namespace norvel::bench {

// False when a measured figure misses its target.
bool printRatioTable(const Harness& harness, std::FILE* out);

}  // namespace norvel::bench
