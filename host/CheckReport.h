// The per-QSO check report: what the plug-in said about each QSO while it was logged.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/ScoringRun.h"

namespace norvel::host {

struct CheckCounts {
  std::size_t qsos = 0;
  std::size_t duplicates = 0;
  std::size_t newMultipliers = 0;
  std::size_t rejectedExchanges = 0;
  std::size_t withoutCountry = 0;
};

CheckCounts countChecks(const std::vector<QsoCheck>& checks);

// One line per finding, with the record number, then a line of counts.
std::string checkReport(const std::vector<QsoCheck>& checks);

}  // namespace norvel::host
