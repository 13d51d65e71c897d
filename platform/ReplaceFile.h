// A file replaced in one step: the new content goes to a file of its own beside the old
// one, reaches the disk, and only then takes the old one's name, so that a reader, a full
// disk or a kill at any moment finds the old file or the new one whole, never a part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace norvel {

class FileReplacement {
 public:
  // Opens the new file as trialPrefix followed by this process's id. A writer that cannot
  // make it is not open, and every later step fails.
  FileReplacement(std::string target, const std::string& trialPrefix);
  // Removes the new file unless it replaced the target.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool isOpen() const;
  const std::string& trialName() const { return trial_; }

  // False once a write failed; the new file is then never put in place.
  bool write(std::string_view bytes);
  // Flushes the new file to the disk and moves it over the target in one step. False,
  // with the target as it was and the new file gone, when any step failed.
  bool commit();

 private:
  void discard();

  std::string target_;
  std::string trial_;
  std::intptr_t handle_;  // the platform's handle of the open new file
  bool failed_ = false;
};

// Removes, in trialPrefix's folder, every file whose name starts with trialPrefix's name
// and that no live writer holds: what a killed writer left.
void removeStaleTrials(const std::string& trialPrefix);

// Removes name when it is a file (or a link) rather than a folder; nothing otherwise.
void removeStaleFile(const std::string& name);

}  // namespace norvel
