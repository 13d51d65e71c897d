#include "host/adif/Findings.h"

#include <algorithm>

namespace norvel::host {

std::string findingLine(const Finding& f) {
  const std::string where = f.record == 0 ? "byte " + std::to_string(f.byte)
                                          : "record " + std::to_string(f.record) + " (byte " + std::to_string(f.byte) + ")";
  return where + ": " + f.text;
}

std::size_t countKind(const Findings& findings, const std::string& kind) {
  return static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(), [&](const Finding& f) { return f.kind == kind; }));
}

}  // namespace norvel::host
