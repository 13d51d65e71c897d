// Expected outputs kept as files beside their fixtures, compared byte for byte.
#pragma once

#include <string>

namespace norvel::testing {

// The whole file from the rule tests' golden folder (copied beside the test program).
std::string goldenFile(const std::string& name);

// Empty when the two are the same bytes; otherwise where they first part, with the line
// around that point from each side, control bytes escaped.
std::string firstDifference(const std::string& expected, const std::string& actual);

}  // namespace norvel::testing
