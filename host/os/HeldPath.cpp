#include "host/os/HeldPath.h"

#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Natively a hold is an exclusive advisory lock on the path's own descriptor, and a sweep
// removes only what it can lock; on Windows a hold is a handle that does not share deletion,
// and a sweep removes only what it can open for deletion. Either way the sweep keeps its
// own claim while it removes, so that a run starting on the same path cannot take it then.
namespace norvel::host {

namespace fs = std::filesystem;

#if defined(_WIN32)

namespace {
const std::intptr_t kNone = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
}  // namespace

HeldPath::HeldPath(const fs::path& path)
    : handle_(reinterpret_cast<std::intptr_t>(CreateFileW(path.c_str(), GENERIC_READ,
                                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                          FILE_FLAG_BACKUP_SEMANTICS, nullptr))) {}

bool HeldPath::held() const { return handle_ != kNone; }

void HeldPath::release() {
  if (!held()) return;
  CloseHandle(handleOf(handle_));
  handle_ = kNone;
}

namespace {

// The names in the folder open as claim, read through the claim itself: a search of the
// folder by name would open it again, which the claim's deletion access does not let it.
void removeFilesIn(HANDLE claim, const fs::path& folder) {
  alignas(8) unsigned char block[16 * 1024];
  FILE_INFO_BY_HANDLE_CLASS ask = FileFullDirectoryRestartInfo;
  while (GetFileInformationByHandleEx(claim, ask, block, sizeof block)) {
    ask = FileFullDirectoryInfo;
    for (const unsigned char* at = block;;) {
      const auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(at);
      const std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if ((entry->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) DeleteFileW((folder / name).c_str());
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
}

}  // namespace

void removeUnlessHeld(const fs::path& path) {
  const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE claim = CreateFileW(path.c_str(), DELETE | FILE_LIST_DIRECTORY, shareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (claim == INVALID_HANDLE_VALUE) return;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder && !link) removeFilesIn(claim, path);
  CloseHandle(claim);
  if (link) return;
  if (folder) {
    RemoveDirectoryW(path.c_str());
  } else {
    DeleteFileW(path.c_str());
  }
}

namespace {

// A refusal that another process's hold on the target explains, and that its end lifts: a
// second run replacing the same file that moment, or a reader of it. A folder or a
// read-only file refuses for good.
bool refusedForNow(DWORD refusal, const fs::path& to) {
  if (refusal == ERROR_SHARING_VIOLATION || refusal == ERROR_LOCK_VIOLATION) return true;
  if (refusal != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = GetFileAttributesW(to.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

}  // namespace

void replaceByRename(const fs::path& from, const fs::path& to) {
  constexpr DWORD kWaitedAtMostMs = 2000;
  DWORD waited = 0;
  for (DWORD pause = 1;; pause = pause < 64 ? 2 * pause : pause) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return;
    const DWORD refusal = GetLastError();
    if (waited >= kWaitedAtMostMs || !refusedForNow(refusal, to)) {
      throw fs::filesystem_error("cannot replace", from, to,
                                 std::error_code(static_cast<int>(refusal), std::system_category()));
    }
    Sleep(pause);
    waited += pause;
  }
}

void replaceByPart(const fs::path& part, const fs::path& to) { replaceByRename(part, to); }

#else

namespace {
constexpr std::intptr_t kNone = -1;

// The descriptor, locked; -1 (and closed) when the lock is another's.
int locked(int fd) {
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The path's own descriptor (not a link's target), for a lock.
int ownDescriptor(const fs::path& path) { return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); }

// The path's own descriptor, locked; -1 when the lock is another's.
int lockedDescriptor(const fs::path& path) { return locked(ownDescriptor(path)); }
}  // namespace

HeldPath::HeldPath(const fs::path& path) : HeldPath(path, ownDescriptor(path)) {}

HeldPath::HeldPath(const fs::path& path, int descriptor) : handle_(locked(descriptor)) {
  // A sweep may have taken the path between its making and this lock: then the lock is on
  // what is no longer there.
  struct stat locked, named;
  if (held() && (::fstat(static_cast<int>(handle_), &locked) != 0 || ::stat(path.c_str(), &named) != 0 ||
                 locked.st_dev != named.st_dev || locked.st_ino != named.st_ino)) {
    release();
  }
}

bool HeldPath::held() const { return handle_ != kNone; }

void HeldPath::release() {
  if (!held()) return;
  ::close(static_cast<int>(handle_));
  handle_ = kNone;
}

void removeUnlessHeld(const fs::path& path) {
  const int fd = lockedDescriptor(path);
  if (fd < 0) return;
  std::error_code ignored;
  fs::remove_all(path, ignored);
  ::close(fd);
}

void replaceByRename(const fs::path& from, const fs::path& to) { fs::rename(from, to); }

// Swapped in for the old file in one step, the old then removed under the part's name: a
// rename over a file has ext4 start writing the new one out then and there (auto_da_alloc),
// thousands of files one after another. With nothing at to, or where the system swaps no
// names, the plain rename.
void replaceByPart(const fs::path& part, const fs::path& to) {
  if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) != 0) return fs::rename(part, to);
  if (::unlink(part.c_str()) == 0 || errno == ENOENT) return;
  // A folder stood there: put back, and refused as the rename refuses it.
  const int refusal = errno == EISDIR || errno == EPERM ? EISDIR : errno;
  ::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
  throw fs::filesystem_error("cannot replace", part, to, std::error_code(refusal, std::generic_category()));
}

#endif

}  // namespace norvel::host
