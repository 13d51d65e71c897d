#include "support/PluginPath.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "loader/PluginLibrary.h"

namespace norvel::testing {
namespace {

std::filesystem::path& executableFolder() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

void rememberExecutable(const char* argv0) {
#if defined(_WIN32)
  (void)argv0;
  char buffer[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  executableFolder() = std::filesystem::path(buffer).parent_path();
#else
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0);
  executableFolder() = self.parent_path();
#endif
}

std::string besideExecutable(const std::string& name) { return (executableFolder() / name).string(); }

std::string pluginPath() { return besideExecutable(PluginLibrary::defaultFileName()); }

}  // namespace norvel::testing
