// Everything the plug-in knows between the host's calls, one instance per process.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "report/CabrilloLog.h"
#include "store/QsoStore.h"

namespace norvel {

struct StatsState {
  explicit StatsState(Platform& services) : platform(services) {}

  std::string ownCall;
  std::string ownCountry;
  std::string ownContinent;
  std::string yearText;
  std::int32_t reportMode = 0;
  CQsoStore store;
  std::int32_t claimedScore = 0;
  std::string summaryText;
  CCabrilloLog header;
  Platform& platform;
};

// What ResetStats0 reads of its arguments.
struct ResetArgs {
  std::int32_t reportMode = 0;
  std::string ownCall;
  COleDateTime start = kNullDate;
  std::string ownCountry;
  std::string ownContinent;
};

// Starts a run: empties the store, records the own station and the report mode, and in
// report mode prepares the Cabrillo header.
void resetStats(StatsState& state, const ResetArgs& args);

// One rule set, asking one exchange. The Windows export table serves GetExchgCount0 with
// GetNumberOfSets' body, so the two counts are one constant.
inline constexpr int kSetAndExchangeCount = 1;
// The rule set's name for index 0, the empty text for any other.
const char* setName(int index);
// The plug-in has nothing to set up; it says so.
void setupSet(StatsState& state);

}  // namespace norvel

namespace norvel {

// Builds the summary into state.summaryText, records the score as the claimed score and,
// in report mode, writes the Cabrillo report. The text stays valid until the next call.
const std::string& getResult(StatsState& state);

}  // namespace norvel
