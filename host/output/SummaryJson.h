// The numbers of the plug-in's summary, read back from its text, as JSON for scripts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/output/CheckReport.h"
#include "host/adif/Findings.h"

namespace norvel::host {

struct BandNumbers {
  std::string band;
  int qsos = 0, points = 0, multipliers = 0;
};

struct SummaryNumbers {
  std::vector<BandNumbers> bands;  // in the summary's order
  BandNumbers total;
  int score = 0;
};

// Nothing when the text is not laid out as the plug-in's summary is.
std::optional<SummaryNumbers> readSummary(std::string_view summary);

// The numbers, the check counts and the findings (record, byte, kind, text).
std::string summaryJson(const SummaryNumbers& numbers, const CheckCounts& checks, const Findings& findings);

}  // namespace norvel::host
