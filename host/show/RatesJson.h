// The rate figures for --json: the same numbers as the table, times in ISO 8601 UTC.
#pragma once

#include <nlohmann/json.hpp>

#include "host/show/Rates.h"

namespace norvel::host::rates {

// "2024-02-17T12:07:00Z".
std::string isoUtc(UtcSeconds t);

nlohmann::ordered_json toJson(const RateReport& report);

}  // namespace norvel::host::rates
