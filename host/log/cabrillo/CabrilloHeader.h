// What a robot checks in a Cabrillo log's header once the whole log is read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/log/cabrillo/CabrilloReader.h"

namespace norvel::host {

// Where a log's header starts: its first line that is not blank.
struct HeaderPlace {
  std::size_t number = 0, byte = 0;  // line 0: the log has no such line
};

// Adds to log.findings: required tags missing or empty (missing-tag), a version robots do
// not read (log-version), lines longer or more than robots take (long-header). A tag that is
// missing is put at the header; END-OF-LOG, which ends the log, at endByte, the end of the text.
void checkCabrilloHeader(CabrilloLog& log, HeaderPlace header, std::size_t endByte);

// The own call of the QSO lines (the call each was sent from), gathered line by line.
class SentCalls {
 public:
  void take(const AdifRecordView& qsoLine);
  // An own-call finding when CALLSIGN: names another station than the QSO lines' own call;
  // nothing when they agree or CALLSIGN: is missing (a missing-tag finding already).
  std::optional<Finding> mismatch(const CabrilloLog& log) const;

 private:
  struct Call {
    std::string call;  // as the first line with it writes it
    std::size_t line = 0, lines = 0;
  };
  std::vector<Call> calls_;  // in the order first met; a log has one, or a few
};

}  // namespace norvel::host
