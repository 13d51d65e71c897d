#include "loader/ProgramFolder.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include "loader/PluginLibrary.h"

namespace norvel {

std::filesystem::path programFolder() {
  std::error_code error;
#if defined(_WIN32)
  // Wide: installed under a folder outside the ANSI code page the narrow name would hold '?'.
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return std::filesystem::path(buffer).parent_path();
#else
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.parent_path();
#endif
  return std::filesystem::current_path(error);
}

std::string pluginBesideProgram() {
  // UTF-8, as the loader takes paths: the narrow form could not name every folder on Windows.
  const std::u8string path = (programFolder() / PluginLibrary::defaultFileName()).u8string();
  return std::string(path.begin(), path.end());
}

}  // namespace norvel
