// Where the plug-in runs: its own state (the station data in Plugins/TOLKA.ini, the header
// template, the report) lives in a folder of the user's, kept between runs as the logging
// host keeps its own, not in whatever folder the command was given in.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>


namespace norvel::host {

struct StateFolderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// $XDG_DATA_HOME/norvel-host (else ~/.local/share/norvel-host), on Windows
// %LOCALAPPDATA%\norvel-host. Throws StateFolderError when the environment names no base.
std::filesystem::path defaultStateFolder();

// The plug-in's folder for a run: --workdir, else the state folder.
std::filesystem::path workFolder(const std::string& workdir);
// The plug-in the run loads: --plugin, else the one beside this program.
std::filesystem::path pluginPath(const std::string& plugin);

// A relative path as the system spells it: on Windows with backslashes.
std::string nativePath(const std::string& path);

// For --help: the rule and, where the environment says, the folder it gives now.
std::string stateFolderNote();

// Makes the folder (and its parents) and works in it until destroyed, when the earlier
// working folder comes back.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::filesystem::path& folder);
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path earlier_;
};

}  // namespace norvel::host
