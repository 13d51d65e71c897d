// Turns a table row's description into a GoogleTest parameter name.
#pragma once

#include <cctype>
#include <string>

namespace norvel::testing {

inline std::string caseName(const char* what) {
  std::string name = what;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

// For INSTANTIATE_TEST_SUITE_P over rows that have a `what` member.
struct ByWhat {
  template <class Info>
  std::string operator()(const Info& row) const {
    return caseName(row.param.what);
  }
};

}  // namespace norvel::testing
