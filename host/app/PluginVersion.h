// What --version prints: the program's version and the rule sets of the plug-in a run would
// load, as that plug-in names them itself, so a missing or foreign plug-in shows there.
#pragma once

#include <string>

namespace norvel::host {

struct VersionText {
  std::string out;
  std::string err;  // the plug-in could not be loaded
};

// pluginPath: --plugin, empty for the one beside this program.
VersionText versionText(const std::string& pluginPath);

}  // namespace norvel::host
