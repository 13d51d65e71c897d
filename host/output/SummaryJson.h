// The numbers of the plug-in's summary as JSON for scripts.
#pragma once

#include <string>

#include "host/output/CheckReport.h"
#include "host/adif/Findings.h"
#include "host/run/SummaryText.h"

namespace norvel::host {

// The numbers, the check counts and the findings (record, byte, kind, text).
std::string summaryJson(const SummaryNumbers& numbers, const CheckCounts& checks, const Findings& findings);

}  // namespace norvel::host
