// The contest's rules as the plug-in scores them, stated a second time for the operator:
// the host only calls the plug-in and cannot read its rules, so a test plays every figure
// here through the plug-in, and --rules, the check's reasons and the typed call's worth
// are made from these alone.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace norvel::host::rules {

// The contest's bands, as the summary names them, longest first.
inline constexpr std::string_view kBands[] = {"160", "80", "40", "20", "15", "10"};
// Its modes, as the operator names them, and as the host hands them over.
struct Mode {
  std::string_view name, hostMode;
};
inline constexpr Mode kModes[] = {{"PSK31", "BPSK31"}, {"PSK63", "BPSK63"}, {"PSK125", "BPSK125"}};

// Points for a QSO by where the station worked is, seen from the own station.
enum class Where { ownCountry, ownContinent, otherContinent };
struct Points {
  Where where;
  int points;
  std::string_view words;  // "in another country of the own continent", after the points
};
inline constexpr Points kPoints[] = {{Where::ownCountry, 1, "for a QSO in the own country"},
                                     {Where::ownContinent, 2, "in another country of the own continent"},
                                     {Where::otherContinent, 4, "on another continent"}};
// Where a station is, seen from the own station; a QSO without a country is where its
// continent is, and on another continent without one.
Where whereIs(std::string_view country, std::string_view continent, std::string_view ownCountry,
              std::string_view ownContinent);
int pointsFor(Where where);

// The received exchange: a serial of this many digits, never the report.
inline constexpr std::size_t kFewestDigits = 3, kMostDigits = 4;
inline constexpr std::string_view kReport = "599";
// Why the plug-in refuses a received exchange ("two digits", "the report, not a serial");
// empty when it takes it.
std::string exchangeRefusal(std::string_view exchange);
// One exchange of each reason to refuse one, and some it takes.
inline constexpr std::string_view kRefusedExamples[] = {"59", "599", "5NN", "12345", ""};
inline constexpr std::string_view kTakenExamples[] = {"001", "1235"};

}  // namespace norvel::host::rules
