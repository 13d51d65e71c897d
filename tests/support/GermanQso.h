// The QSO most report tests print: a German station on 20 m in BPSK31 at the start of the
// run, 2024-02-21 14:45, worth 2 points and a multiplier to a European station.
#pragma once

#include "plugin/StatsState.h"
#include "store/QsoRecord.h"

namespace norvel::testing {

inline CQsoRecord germanQso() {
  CQsoRecord q;
  q.call = "DL1ABC";
  q.band = "20";
  q.country = "DL";
  q.continent = "EU";
  q.mode = "BPSK31";
  q.frequencyKHz = 14070;
  q.time = {45343.6146, kOleDateValid};
  return q;
}

// A report run of UA3XYZ with that QSO alone, through the state's platform: the header
// dialog (or form) comes up, then the report is written.
inline void reportOfTheGermanQso(StatsState& state) {
  ResetArgs args;
  args.reportMode = 1;
  args.ownCall = "UA3XYZ";
  args.start = germanQso().time;
  resetStats(state, args);
  state.store.add(germanQso());
  getResult(state);
}

}  // namespace norvel::testing
