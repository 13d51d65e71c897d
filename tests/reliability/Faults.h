// Faults a test can put on a file or folder, and take away again. The tests run as root,
// for whom permission bits stop nothing, so a fault is made by other means (the immutable
// flag, a full file system, a link to a device); where this machine cannot make it, put()
// says why and the test is skipped.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace norvel::testing {

enum class FaultKind {
  FolderInPlace,  // a folder, holding a file of its own, where the file should be
  ReadOnly,       // the file cannot be changed (immutable natively, the read-only attribute on Windows)
  FolderLocked,   // nothing can be created in or removed from the file's folder
  DiskFull,       // the file's folder is a file system with no space left
  DeviceLink,     // the file is a link to /dev/full: reads never end, writes find no space
  Locked,         // the file is open elsewhere with no sharing (Windows only)
  Unreadable,     // every read of the file fails (natively a link to /proc/self/mem; on Windows, Locked)
  Fifo,           // a FIFO with no writer in the file's place: opening it for reading waits (native only)
};

class Fault {
 public:
  Fault(FaultKind kind, std::filesystem::path file) : kind_(kind), file_(std::move(file)) {}
  Fault(const Fault&) = delete;
  Fault& operator=(const Fault&) = delete;
  ~Fault() { take(); }

  // Nothing when the fault is in place, else why it cannot be made here.
  std::optional<std::string> put();
  void take();

 private:
  FaultKind kind_;
  std::filesystem::path file_;
  bool active_ = false;
  std::optional<std::string> savedText_;     // the file as it was before the fault
  [[maybe_unused]] void* handle_ = nullptr;  // Windows: the handle that holds the lock
};

}  // namespace norvel::testing
