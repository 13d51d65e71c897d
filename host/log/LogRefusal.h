// A log refused as a whole once it is read: no record of it is a QSO, or none is one the
// contest counts. It carries what was found on the way, for a script that reads --json.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "host/log/Findings.h"

namespace norvel::host {

struct LogRefusal : std::runtime_error {
  LogRefusal(const std::string& why, Findings found) : std::runtime_error(why), findings(std::move(found)) {}
  Findings findings;
};

}  // namespace norvel::host
