#include "rules/CallCheck.h"

#include <algorithm>

namespace norvel {
namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Locale-free on purpose: only ASCII letters fold, bytes above 127 compare as they are.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace

CallStatus checkCall(const CQsoArray& qsos, const CheckArgs& args) {
  if (args.band && args.comparisonBand && !equalsIgnoringAsciiCase(*args.band, *args.comparisonBand)) {
    return kOtherBand;
  }
  // An unknown country is never worth a warning, not even for a duplicate.
  if (args.country.empty()) return kOrdinaryQso;
  const std::string_view band = args.band ? std::string_view(*args.band) : std::string_view();
  if (qsos.find(args.call, band)) return kDuplicate;
  if (qsos.hasCountryOnBand(band, args.country)) return kOrdinaryQso;
  return kNewMultiplier;
}

bool isValidExchange(std::string_view exchange) {
  if (exchange.size() != 3 && exchange.size() != 4) return false;
  if (!std::all_of(exchange.begin(), exchange.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  return exchange != "599";
}

}  // namespace norvel
