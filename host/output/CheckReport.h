// The check report: every finding of the run by record number and byte, then counts.
#pragma once

#include <cstddef>
#include <string>
#include <span>
#include <vector>

#include "host/adif/Findings.h"
#include "host/run/ScoringRun.h"

namespace norvel::host {

struct CheckCounts {
  std::size_t qsos = 0;
  std::size_t duplicates = 0;
  std::size_t newMultipliers = 0;
  std::size_t rejectedExchanges = 0;
  std::size_t withoutCountry = 0;
};

CheckCounts countChecks(std::span<const Qso> checks);

// In file order: what the reader passed over and what the QSOs brought.
Findings inFileOrder(Findings findings);

// One line per finding, then a line of counts (and the records skipped, if any).
std::string checkReport(const Findings& findings, std::span<const Qso> checks);

// "2 records skipped, see --check" for standard error; empty when nothing was skipped.
std::string skippedNote(const Findings& findings);

}  // namespace norvel::host
