#include "loader/ProgramFolder.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include "loader/PluginLibrary.h"

namespace norvel {

std::filesystem::path programFile() {
#if defined(_WIN32)
  // Wide: installed under a folder outside the ANSI code page the narrow name would hold '?'.
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return std::filesystem::path(buffer);
#else
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self;
#endif
  return {};
}

std::filesystem::path programFolder() {
  const std::filesystem::path self = programFile();
  if (!self.empty()) return self.parent_path();
  std::error_code error;
  return std::filesystem::current_path(error);
}

std::string pluginBesideProgram() {
  const std::filesystem::path folder = programFolder();
  std::filesystem::path plugin = folder / PluginLibrary::defaultFileName();
#if defined(NORVEL_INSTALLED_PLUGIN_FOLDER)
  // Installed, the program is in bin/ and its plug-in in a folder of its own under lib/;
  // the one beside the program (a build tree) comes first.
  std::error_code error;
  const std::filesystem::path installed =
      folder / NORVEL_INSTALLED_PLUGIN_FOLDER / PluginLibrary::defaultFileName();
  if (!std::filesystem::exists(plugin, error) && std::filesystem::exists(installed, error)) {
    plugin = installed.lexically_normal();
  }
#endif
  // UTF-8, as the loader takes paths: the narrow form could not name every folder on Windows.
  const std::u8string path = plugin.u8string();
  return std::string(path.begin(), path.end());
}

}  // namespace norvel
