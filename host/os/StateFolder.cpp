#include "host/os/StateFolder.h"

#include <cstdlib>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "host/os/Utf8Path.h"
#include "loader/ProgramFolder.h"

namespace norvel::host {

namespace fs = std::filesystem;

namespace {

// The state folder holds the operator's name, address and e-mail: it and every parent made
// for it are the user's alone, and one an earlier version left open to others is closed.
void makePrivate([[maybe_unused]] const fs::path& folder) {
#if !defined(_WIN32)
  std::vector<fs::path> missing;
  std::error_code error;
  for (fs::path at = folder; !at.empty() && !fs::exists(at, error); at = at.parent_path()) {
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) ::mkdir(it->c_str(), 0700);
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
      (info.st_mode & 077) != 0) {
    ::chmod(folder.c_str(), info.st_mode & 0700);
  }
#endif
}

}  // namespace

fs::path workFolder(const std::string& workdir) {
  if (!workdir.empty()) return fs::absolute(utf8Path(workdir));
  const fs::path state = fs::absolute(defaultStateFolder());
  makePrivate(state);
  return state;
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

std::string nativePath(const std::string& path) { return utf8Text(utf8Path(path).make_preferred()); }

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
