// What the plug-in's figures are measured against, in the same run and on the same texts:
// the floor, the least work any store must do, and the store searched front to back on
// every call, the plain reading of how the host's questions are answered.
#pragma once

#include <string>
#include <vector>

#include "bench/GeneratedLog.h"
#include "store/QsoRecord.h"
#include "tests/support/PlainStore.h"

namespace norvel::bench {

void copyInto(CQsoRecord& record, const host::QsoCall& q);
CQsoRecord recordOf(const host::QsoCall& q);

// The texts copied into records held by value in a vector, then one pass that reads what
// the score needs of each.
class FloorRescore {
 public:
  // The points of the log's QSOs, duplicates not told apart.
  int run(const GeneratedLog& log);

 private:
  std::vector<CQsoRecord> records_;
};

// Records by value in insertion order and bands in a plain list, each question answered by
// walking them from the start.
class LiteralStore {
 public:
  void reset(const OwnStationArgs& own);
  void add(const host::QsoCall& q);
  void remove(const char* call, const char* band);
  // From the column heads to the score line, as the plug-in's summary has them.
  std::string summary();

 private:
  std::string ownCountry_, ownContinent_;
  testing::PlainStore store_;
};

// The part of a summary both stores produce: from the column heads to the score line.
std::string scoredPart(const std::string& summary);

}  // namespace norvel::bench
