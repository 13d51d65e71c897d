// Where the built plug-in is: beside the test program, as the host keeps it beside itself.
#pragma once

#include <string>

namespace norvel::testing {

// Full path of Stats.dll or libStats.so in the test program's folder.
std::string pluginPath();
// Full path of a file in the test program's folder.
std::string besideExecutable(const std::string& name);

}  // namespace norvel::testing
