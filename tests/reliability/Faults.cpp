#include "tests/reliability/Faults.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "tests/support/FileBytes.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace norvel::testing {
namespace {

namespace fs = std::filesystem;

void writeAll(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

#if !defined(_WIN32)

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::optional<std::string> setImmutable(const fs::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failure("open");
  int flags = 0;
  std::optional<std::string> why;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    why = failure("this file system keeps no file flags");
  } else {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) why = failure("the immutable flag cannot be set here");
  }
  ::close(fd);
  return why;
}

// The folder becomes a small file system of its own, holding the file and a filler that
// takes every byte left.
std::optional<std::string> fillFolder(const fs::path& folder, const fs::path& file, const std::string& text) {
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
    return failure("no tmpfs can be mounted here");
  }
  writeAll(file, text);
  const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const char block[4096] = {};
  while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
  }
  if (fd >= 0) ::close(fd);
  return std::nullopt;
}

#endif

}  // namespace

std::optional<std::string> Fault::put() {
  std::error_code ignored;
  if (fs::is_regular_file(file_)) savedText_ = fileBytes(file_);
  std::optional<std::string> why;
  switch (kind_) {
    case FaultKind::FolderInPlace:
      fs::remove(file_, ignored);
      fs::create_directories(file_);
      writeAll(file_ / "kept.txt", "kept");
      break;
#if defined(_WIN32)
    case FaultKind::ReadOnly:
      if (!SetFileAttributesA(file_.string().c_str(), FILE_ATTRIBUTE_READONLY)) {
        why = "no read-only attribute";
      } else if (const HANDLE h = CreateFileA(file_.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                 h != INVALID_HANDLE_VALUE) {
        // Wine keeps the attribute as permission bits, which stop no one running as root.
        CloseHandle(h);
        SetFileAttributesA(file_.string().c_str(), FILE_ATTRIBUTE_NORMAL);
        why = "the read-only attribute does not stop writes here (Wine as root)";
      }
      break;
    case FaultKind::Locked:
    case FaultKind::Unreadable:
      if (!savedText_) writeAll(file_, "");
      handle_ = CreateFileA(file_.string().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ == INVALID_HANDLE_VALUE) {
        handle_ = nullptr;
        why = "the file cannot be opened without sharing";
      }
      break;
    case FaultKind::FolderLocked:
    case FaultKind::DiskFull:
    case FaultKind::DeviceLink:
    case FaultKind::Fifo:
      why = "a Windows program cannot make this fault; the native build tests it";
      break;
#else
    case FaultKind::ReadOnly:
      why = setImmutable(file_, true);
      break;
    case FaultKind::FolderLocked:
      why = setImmutable(file_.parent_path(), true);
      break;
    case FaultKind::DiskFull:
      why = fillFolder(file_.parent_path(), file_, savedText_.value_or(""));
      break;
    case FaultKind::DeviceLink:
      fs::remove(file_, ignored);
      fs::create_symlink("/dev/full", file_);
      break;
    case FaultKind::Unreadable:
      // Opens, but reading its first page fails (it is not mapped).
      fs::remove(file_, ignored);
      fs::create_symlink("/proc/self/mem", file_);
      break;
    case FaultKind::Locked:
      why = "only Windows locks a file against other openers; the Windows build tests it";
      break;
    case FaultKind::Fifo:
      fs::remove(file_, ignored);
      if (::mkfifo(file_.c_str(), 0600) != 0) why = std::string("no FIFO: ") + std::strerror(errno);
      // A call that waits on the FIFO would wait for ever: end the test program instead.
      if (!why) ::alarm(60);
      break;
#endif
  }
  active_ = !why;
  return why;
}

void Fault::take() {
  if (!active_) return;
  active_ = false;
  std::error_code ignored;
  switch (kind_) {
    case FaultKind::FolderInPlace:
    case FaultKind::DeviceLink:
      fs::remove_all(file_, ignored);
      break;
#if defined(_WIN32)
    case FaultKind::ReadOnly:
      SetFileAttributesA(file_.string().c_str(), FILE_ATTRIBUTE_NORMAL);
      break;
    case FaultKind::Locked:
    case FaultKind::Unreadable:
      CloseHandle(handle_);
      handle_ = nullptr;
      break;
    default:
      break;
#else
    case FaultKind::ReadOnly:
      setImmutable(file_, false);
      break;
    case FaultKind::FolderLocked:
      setImmutable(file_.parent_path(), false);
      break;
    case FaultKind::DiskFull:
      // The file under the mount was never touched.
      ::umount2(file_.parent_path().c_str(), MNT_DETACH);
      return;
    case FaultKind::Unreadable:
      fs::remove(file_, ignored);
      break;
    case FaultKind::Locked:
      break;
    case FaultKind::Fifo:
      ::alarm(0);
      fs::remove(file_, ignored);
      break;
#endif
  }
  if (savedText_ && !fs::exists(file_)) writeAll(file_, *savedText_);
}

}  // namespace norvel::testing
