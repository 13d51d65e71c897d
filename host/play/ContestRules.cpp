#include "host/play/ContestRules.h"

#include <algorithm>

#include "text/Quantity.h"

namespace norvel::host::rules {

Where whereIs(std::string_view country, std::string_view continent, std::string_view ownCountry,
              std::string_view ownContinent) {
  if (!country.empty() && country == ownCountry) return Where::ownCountry;
  if (!continent.empty() && continent == ownContinent) return Where::ownContinent;
  return Where::otherContinent;
}

int pointsFor(Where where) {
  const auto* rule = std::find_if(std::begin(kPoints), std::end(kPoints), [&](const Points& p) { return p.where == where; });
  return rule->points;
}

std::string exchangeRefusal(std::string_view exchange) {
  if (exchange.empty()) return "none received";
  if (!std::all_of(exchange.begin(), exchange.end(), [](char c) { return c >= '0' && c <= '9'; })) return "not digits";
  if (exchange == kReport) return "the report, not a serial";
  if (exchange.size() < kFewestDigits || exchange.size() > kMostDigits) return quantityInWords(static_cast<long long>(exchange.size()), "digit");
  return {};
}

}  // namespace norvel::host::rules
