#include "rules/CallCheck.h"

#include <algorithm>

#include "text/Text.h"

namespace norvel {
CallStatus checkCall(const CQsoArray& qsos, const CheckArgs& args) {
  if (args.band && args.comparisonBand && !equalsIgnoringAsciiCase(*args.band, *args.comparisonBand)) {
    return kOtherBand;
  }
  // An unknown country is never worth a warning, not even for a duplicate.
  if (args.country.empty()) return kOrdinaryQso;
  const std::string_view band = args.band.value_or(std::string_view());
  if (qsos.contains(args.call, band)) return kDuplicate;
  if (qsos.hasCountryOnBand(band, args.country)) return kOrdinaryQso;
  return kNewMultiplier;
}

bool isValidExchange(std::string_view exchange) {
  if (exchange.size() != 3 && exchange.size() != 4) return false;
  if (!std::all_of(exchange.begin(), exchange.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  return exchange != "599";
}

}  // namespace norvel
