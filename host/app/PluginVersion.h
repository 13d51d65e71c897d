// What --version prints: the program's version and the rule sets of the plug-in a run would
// load, as that plug-in names them itself, so a missing or foreign plug-in shows there.
#pragma once

#include <string>

#include "host/app/CommandLine.h"

namespace norvel::host {

struct VersionText {
  std::string out;
  std::string err;  // the plug-in could not be loaded
};

VersionText versionText(const Options& options);

}  // namespace norvel::host
