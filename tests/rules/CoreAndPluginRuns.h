// One scoring run, driven the same way through the core (with scripted services) or through
// the built plug-in's exports (with this build's real settings file), so that every case
// of the rule tests runs on both, and on the DLL under Wine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "loader/HostCalls.h"

namespace norvel::testing {

// The own station and the mode a run is started with.
struct RunStart {
  std::string call, country, continent;
  int reportMode = 0;
};

struct Qso {
  std::string call, band, country, continent;
};

class ScoringRun {
 public:
  virtual ~ScoringRun() = default;
  virtual const char* name() const = 0;

  virtual void reset(const RunStart& own) = 0;
  virtual void add(const Qso& qso) = 0;
  virtual void remove(const std::string& call, const std::string& band) = 0;
  // Null texts in the arguments stand for what the host leaves out.
  virtual int checkCall(const host::CheckCallArgs& args) = 0;
  virtual int isValidExchange(const char* exchange) = 0;
  virtual std::string result() = 0;
  // The Claimed key as the settings hold it now; each run starts it at "(stale)".
  virtual std::string claimed() = 0;
};

enum class Through { CoreOnly, CoreAndPlugin };

std::vector<std::unique_ptr<ScoringRun>> scoringRuns(Through through = Through::CoreAndPlugin);

}  // namespace norvel::testing
