#include "plugin/StatsState.h"

#include "report/HeaderSetup.h"
#include "store/OleDate.h"

namespace norvel {

void resetStats(StatsState& state, const ResetArgs& args) {
  state.yearText = yearText(args.start);
  state.store.clear();
  state.ownCountry = args.ownCountry;
  state.ownContinent = args.ownContinent;
  state.ownCall = args.ownCall;
  state.reportMode = args.reportMode;
  if (state.reportMode != 0) {
    setUpHeader(state.header, state.platform.settings, state.platform.dialog, args.ownCall);
  }
}

const char* setName(int index) { return index == 0 ? "NORVEL PSK125" : ""; }

void setupSet(StatsState& state) {
  state.platform.messages.show("No additional setup for this plugin", "", MessageKind::Plain);
}

}  // namespace norvel

#include <new>
#include <utility>

#include "report/CabrilloWriter.h"
#include "report/StationSettings.h"
#include "rules/Summary.h"

namespace norvel {

const std::string& getResult(StatsState& state) {
  const bool hadQsos = !state.store.qsos.empty();
  const SummaryStation own{state.ownCall, state.ownCountry, state.ownContinent, state.yearText};
  Score score = summarize(state.store.bands, state.store.qsos, own, state.reportMode == 0 && hadQsos);
  state.summaryText = std::move(score.text);
  try {
    state.platform.settings.write(station::kClaimed, std::to_string(score.score));
  } catch (const std::bad_alloc&) {
    // A claim that cannot be saved is a failed settings write like any other: the summary
    // already built still goes back to the host, and the report is still attempted.
  }
  state.claimedScore = score.score;
  if (state.reportMode != 0) produceReport(state.header, state.store.qsos, state.claimedScore, state.platform.messages);
  return state.summaryText;
}

}  // namespace norvel
