// Turns at writing a file shared by several processes, taken on a lock file beside it.
#pragma once

#include <chrono>
#include <filesystem>

namespace norvel {

// Held from construction until destruction, or not at all when wait passed first or the lock
// file cannot be made; held without a lock where the file system keeps none or the lock file
// is another user's. The locks belong to this object's open lock file, so they are
// released when the process ends, however it ends.
//
// A writer takes the lock file's entry byte, then the writer byte, then lets the entry go; one
// that has to wait for the writer byte keeps the entry meanwhile, so that a writer coming back
// at once, as a host storing one claim after another does, finds the entry taken and lets the
// waiting one go first. One lock alone starves the waiting writer: it would have to ask in the
// few microseconds between the other's release and its next request.
class WriterLock {
 public:
  WriterLock(const std::filesystem::path& lockFile, std::chrono::milliseconds wait);
  ~WriterLock();
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace norvel
