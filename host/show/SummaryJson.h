// The numbers of the plug-in's summary as JSON for scripts.
#pragma once

#include <nlohmann/json.hpp>

#include "host/show/CheckReport.h"
#include "host/log/Findings.h"
#include "host/play/SummaryText.h"

namespace norvel::host {

// The numbers and the check counts (findings for the count of those not scored); the
// findings themselves follow them, written as they come (JsonObject::findings).
nlohmann::ordered_json summaryJson(const SummaryNumbers& numbers, const CheckCounts& checks, const Findings& findings);

}  // namespace norvel::host
