// The check report: the findings of the run grouped by kind, the heaviest first, each
// group headed by its count; then a tally of every kind.
#pragma once

#include <cstddef>
#include <string>
#include <span>
#include <vector>

#include "host/log/Findings.h"
#include "host/log/QsoList.h"
#include "host/play/PlayedList.h"

namespace norvel::host {

struct CheckCounts {
  std::size_t qsos = 0;
  std::size_t duplicates = 0;
  std::size_t newMultipliers = 0;
  std::size_t rejectedExchanges = 0;
  std::size_t withoutCountry = 0;
};

CheckCounts countChecks(const PlayedList& checks);

// The findings of one kind, in the order given.
struct FindingGroup {
  FindingKind kind;
  std::vector<const Finding*> findings;
  std::size_t count = 0;  // the findings listed and those counted after them
};

// By kind in the order of the kinds' table (kinds it lacks last, in the order met); each
// group keeps the order of findings. Views into findings.
std::vector<FindingGroup> groupedFindings(const Findings& findings);

// What --check lists: problems and hints, with information everything, or the kinds named.
struct CheckPick {
  bool information = false;
  std::vector<std::string> kinds;  // not empty: these alone
};

// The groups picked, each of its first ten findings (all of them for kinds picked by name
// or all kinds), then the tally of every kind (listed or not) under the number of QSOs of
// the log and of those scored. A finding on a QSO of log names its time.
std::string checkReport(const Findings& findings, const PlayedList& scored, const CheckPick& pick,
                        const QsoList* log = nullptr);

// "2 records skipped, see --check" for standard error; empty when nothing was skipped.
std::string skippedNote(const Findings& findings);

}  // namespace norvel::host
