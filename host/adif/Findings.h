// What the host noticed about a log while reading and playing it: each finding names the
// record (by its number in the file) and the byte where it starts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace norvel::host {

struct Finding {
  std::size_t record = 0;  // 0: not inside a record (a header, a stray tag)
  std::size_t byte = 0;
  // A fixed word for scripts. The reader's: stray-tag, second-header, bad-tag, unfinished
  // (a record cut short, skipped); the mapping's: skipped, band-from-freq, band-edge; the
  // plug-in's answers: duplicate, new-multiplier, exchange, no-country; the log checker's:
  // mode, band, frequency, period, scp.
  std::string kind;
  std::string text;  // for the operator
  // How many more findings of its kind came after it and are not listed (see FindingCap).
  std::size_t more = 0;
};

using Findings = std::vector<Finding>;

// "record 3 (byte 120): text", or "byte 7: text" outside a record, with the count of those
// not listed after it.
std::string findingLine(const Finding& f);

// How many findings of this kind, those not listed included.
std::size_t countKind(const Findings& findings, const std::string& kind);

}  // namespace norvel::host
