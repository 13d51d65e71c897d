// norvel-host run in process with the plug-in of the build, its state kept in state/ of the
// test's folder, on files the test writes there.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/app/HostRun.h"
#include "tests/support/PluginPath.h"

namespace norvel::testing {

inline host::HostOutput runInState(std::vector<std::string> args) {
  args.insert(args.begin(), {"--plugin", pluginPath(), "--workdir", "state"});
  return host::runHost(args);
}

inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The country file of the tests, beside the test program.
inline std::string fixtureCountries() { return besideExecutable("host-fixture-cty.dat"); }

inline bool holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace norvel::testing
