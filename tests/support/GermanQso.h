// The QSO most report tests print: a German station on 20 m in BPSK31 at the start of the
// run, 2024-02-21 14:45, worth 2 points and a multiplier to a European station.
#pragma once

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

}  // namespace norvel::testing
