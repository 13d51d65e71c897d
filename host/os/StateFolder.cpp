#include "host/os/StateFolder.h"

#include <cstdlib>

#include "host/os/Utf8Path.h"
#include "loader/ProgramFolder.h"

namespace norvel::host {

namespace fs = std::filesystem;

fs::path workFolder(const std::string& workdir) {
  return fs::absolute(workdir.empty() ? defaultStateFolder() : utf8Path(workdir));
}

fs::path pluginPath(const std::string& plugin) {
  // A bare file name would send the loader through the library search path.
  if (!plugin.empty()) return fs::absolute(utf8Path(plugin));
  return utf8Path(pluginBesideProgram());
}

fs::path defaultStateFolder() {
#if defined(_WIN32)
  const wchar_t* base = _wgetenv(L"LOCALAPPDATA");
  if (!base || !*base) throw StateFolderError("LOCALAPPDATA is not set: give --workdir");
  return fs::path(base) / "norvel-host";
#else
  // The XDG rule: a relative XDG_DATA_HOME is to be ignored.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return fs::path(data) / "norvel-host";
  const char* home = std::getenv("HOME");
  if (!home || !*home) throw StateFolderError("neither XDG_DATA_HOME nor HOME is set: give --workdir");
  return fs::path(home) / ".local" / "share" / "norvel-host";
#endif
}

std::string stateFolderNote() {
#if defined(_WIN32)
  std::string note = "%LOCALAPPDATA%\\norvel-host";
#else
  std::string note = "$XDG_DATA_HOME/norvel-host (~/.local/share/norvel-host)";
#endif
  try {
    note += ", here " + utf8Text(defaultStateFolder());
  } catch (const StateFolderError&) {
  }
  return note;
}

WorkingFolder::WorkingFolder(const fs::path& folder) : earlier_(fs::current_path()) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw StateFolderError("cannot make the folder " + utf8Text(folder) + ": " + error.message());
  fs::current_path(folder, error);
  if (error) throw StateFolderError("cannot work in " + utf8Text(folder) + ": " + error.message());
}

WorkingFolder::~WorkingFolder() {
  std::error_code ignored;
  fs::current_path(earlier_, ignored);
}

}  // namespace norvel::host
