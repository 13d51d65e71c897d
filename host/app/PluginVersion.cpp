#include "host/app/PluginVersion.h"

#include <exception>

#include "host/os/Utf8Path.h"
#include "host/os/StateFolder.h"
#include "loader/PluginLibrary.h"

#ifndef NORVEL_VERSION
#error "the build passes the project's version as NORVEL_VERSION"
#endif

namespace norvel::host {

VersionText versionText(const std::string& pluginPath) {
  VersionText text{"norvel-host " NORVEL_VERSION "\n", {}};
  const std::string plugin = utf8Text(norvel::host::pluginPath(pluginPath));
  try {
    PluginLibrary library(plugin);
    const StatsEntryPoints& api = library.api();
    const int sets = api.GetNumberOfSets();
    for (int i = 0; i < sets; ++i) {
      const char* name = api.GetSetName(i);
      text.out += "plug-in " + plugin + ": rule set \"" + (name ? name : "") + "\", version " NORVEL_VERSION "\n";
    }
  } catch (const std::exception& e) {
    text.err = "norvel-host: the plug-in " + plugin + ": " + e.what() + "\n";
  }
  return text;
}

}  // namespace norvel::host
