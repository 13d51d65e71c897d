// The score summary GetResult0 hands the host: a line per band, the totals and the score.
#pragma once

#include <string>
#include <vector>

#include "store/BandList.h"
#include "store/QsoArray.h"

namespace norvel {

// The own station as the summary reads it.
struct SummaryStation {
  std::string call;
  std::string country;
  std::string continent;
  std::string yearText;
};

struct Score {
  std::string text;
  int score = 0;
};

// Puts the band list into the summary's order: highest band key first.
void sortBands(CBandList& bands);

// Sorts the bands, then counts the stored QSOs by the contest's rules. The credit line is
// added only when asked for (the host shows it outside report runs with QSOs).
Score summarize(CBandList& bands, const CQsoArray& qsos, const SummaryStation& own, bool withCredit);

}  // namespace norvel
