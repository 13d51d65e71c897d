// A folder for one run of the plug-in that keeps nothing of the operator's: the score asked
// for at every clock hour's end (--rates, --chart) and the goal's log (--goal) are played
// here, not in the state folder.
#pragma once

#include <filesystem>

namespace norvel::host {

class ScratchFolder {
 public:
  // A new folder under the system's temporary folder. Each result the plug-in returns also
  // saves the claim to its settings file, synced to the disk: here the settings' folder is a
  // plain file, so those saves fail at once and a run of many results costs no disk writes.
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace norvel::host
