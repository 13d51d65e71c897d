// The numbers of the plug-in's summary as JSON for scripts.
#pragma once

#include <nlohmann/json.hpp>

#include "host/show/CheckReport.h"
#include "host/log/Findings.h"
#include "host/play/SummaryText.h"

namespace norvel::host {

// The numbers, the check counts and the findings, grouped as the check lists them: kind,
// weight, (for the report written) file, record, byte, text, and for a duplicate the
// first QSO (record, byte, time).
nlohmann::ordered_json summaryJson(const SummaryNumbers& numbers, const CheckCounts& checks, const Findings& findings);

}  // namespace norvel::host
