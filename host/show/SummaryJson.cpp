#include "host/show/SummaryJson.h"

#include <nlohmann/json.hpp>

namespace norvel::host {

nlohmann::ordered_json summaryJson(const SummaryNumbers& numbers, const CheckCounts& checks, const Findings& findings) {
  // ordered_json keeps the keys in the order written, which is the order a reader expects.
  using nlohmann::ordered_json;
  const auto counted = [](const BandNumbers& b) {
    return ordered_json{{"qsos", b.qsos}, {"points", b.points}, {"multipliers", b.multipliers}};
  };
  ordered_json bands = ordered_json::array();
  for (const BandNumbers& b : numbers.bands) {
    ordered_json band{{"band", b.band}};
    band.update(counted(b));
    bands.push_back(std::move(band));
  }
  return ordered_json{
      {"bands", std::move(bands)},
      {"total", counted(numbers.total)},
      {"score", numbers.score},
      {"checks",
       {{"qsos", checks.qsos},
        {"duplicates", checks.duplicates},
        {"newMultipliers", checks.newMultipliers},
        {"rejectedExchanges", checks.rejectedExchanges},
        {"withoutCountry", checks.withoutCountry},
        {"notScored", countKind(findings, "not-scored")}}}};
}

}  // namespace norvel::host
