// Reads the export directory of a PE file straight from its bytes, so the test sees the
// table the host's loader sees, not what the build meant to put there.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace norvel::testing {

struct PeExports {
  std::string moduleName;
  std::map<std::string, std::uint32_t> addressOf;  // exported name -> code RVA
};

// Throws std::runtime_error when the file is not a PE image with an export directory.
PeExports readPeExports(const std::string& path);

}  // namespace norvel::testing
