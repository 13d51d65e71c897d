// A scoring run played through the plug-in's entry points as the host plays it: the
// reset with the own station, then per QSO the call check and the add, then the result.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/HostDate.h"
#include "host/QsoMapping.h"
#include "loader/PluginLibrary.h"

namespace norvel::host {

struct OwnStation {
  std::string call, country, continent;
  COleDateTime start = kNullDate, end = kNullDate;
};

struct QsoCheck {
  std::size_t record = 0;
  std::string call, band, country, rcvdExchange;
  int callStatus = kOrdinaryQso;  // asked before the QSO was added
  bool exchangeValid = false;
};

struct RunResult {
  std::vector<QsoCheck> checks;  // one per QSO, in log order
  std::string summary;           // as the plug-in returned it
};

// reportMode asks the plug-in for its header dialog and Cabrillo file.
RunResult scoreLog(const StatsEntryPoints& api, const OwnStation& own, std::vector<HostQso>& qsos, bool reportMode);

}  // namespace norvel::host
