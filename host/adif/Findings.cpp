#include "host/adif/Findings.h"

namespace norvel::host {

std::string findingLine(const Finding& f) {
  const std::string where = f.record == 0 ? "byte " + std::to_string(f.byte)
                                          : "record " + std::to_string(f.record) + " (byte " + std::to_string(f.byte) + ")";
  const std::string more = f.more == 0 ? "" : " (and " + std::to_string(f.more) + " more like it, not listed)";
  return where + ": " + f.text + more;
}

std::size_t countKind(const Findings& findings, const std::string& kind) {
  std::size_t n = 0;
  for (const Finding& f : findings) n += f.kind == kind ? 1 + f.more : 0;
  return n;
}

}  // namespace norvel::host
