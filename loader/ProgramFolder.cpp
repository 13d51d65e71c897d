#include "loader/ProgramFolder.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include "loader/PluginLibrary.h"

namespace norvel {

std::filesystem::path programFolder() {
  std::error_code error;
#if defined(_WIN32)
  char buffer[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return std::filesystem::path(buffer).parent_path();
#else
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.parent_path();
#endif
  return std::filesystem::current_path(error);
}

std::string pluginBesideProgram() { return (programFolder() / PluginLibrary::defaultFileName()).string(); }

}  // namespace norvel
