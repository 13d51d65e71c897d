#include "tests/support/PluginPath.h"

#include "loader/ProgramFolder.h"

namespace norvel::testing {

std::string besideExecutable(const std::string& name) { return (programFolder() / name).string(); }

std::string pluginPath() { return pluginBesideProgram(); }

}  // namespace norvel::testing
