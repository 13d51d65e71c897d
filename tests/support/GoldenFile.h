// Expected outputs kept as files beside their fixtures, compared byte for byte.
#pragma once

#include <string>

namespace norvel::testing {

// The whole file from the rule tests' golden folder (copied beside the test program).
std::string goldenFile(const std::string& name);

// Empty when the two are the same bytes; otherwise where they first part, with the line
// around that point from each side, control bytes escaped.
std::string firstDifference(const std::string& expected, const std::string& actual);

// actual against the golden file tests/<suite>/golden/<name> of the source tree (an edit
// counts without a rebuild): empty when they are the same bytes, otherwise their first
// difference. With NORVEL_UPDATE_GOLDEN=1 in the environment, actual is written over the
// golden file instead (git diff then shows the change); a second, different actual for the
// same file in one run is still a difference.
std::string goldenDifference(const std::string& suite, const std::string& name, const std::string& actual);

}  // namespace norvel::testing
