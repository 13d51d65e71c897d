/*
 * Opens a path once and sorts what it finds into a kind; for a regular file it also fills the
 * stamp from the open handle, so a later rename over the name changes neither the stamp nor the
 * bytes read. Failures to open end as a kind, not an exception. The handle stays open until
 * destruction, and reads pass their own offset, so they depend on no earlier read.
 */
#include "host/os/OpenedFile.h"

#include <algorithm>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace norvel::host::follow {

#if defined(_WIN32)

namespace {

const std::intptr_t kNone = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
bool gone(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low 5
// give 4294967301.
std::uint64_t joined(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

}  // namespace

OpenedFile::OpenedFile(const std::filesystem::path& path) : handle_(kNone) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    kind_ = gone(GetLastError()) ? Kind::kMissing : Kind::kBusy;
    return;
  }
  // Sorted out before the open: CreateFileW refuses a folder without FILE_FLAG_BACKUP_SEMANTICS,
  // and that error would count as kBusy below.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    kind_ = Kind::kNotAFile;
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(CreateFileW(path.c_str(), GENERIC_READ,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (handle_ == kNone) {
    // A logger that holds the file alone for a moment is waited out without a note.
    kind_ = gone(GetLastError()) ? Kind::kMissing : Kind::kBusy;
    return;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handleOf(handle_)) != FILE_TYPE_DISK || !GetFileInformationByHandle(handleOf(handle_), &info)) {
    kind_ = Kind::kNotAFile;
    return;
  }
  kind_ = Kind::kFile;
  stamp_.device = info.dwVolumeSerialNumber;
  stamp_.file = joined(info.nFileIndexHigh, info.nFileIndexLow);
  stamp_.size = joined(info.nFileSizeHigh, info.nFileSizeLow);
  stamp_.written = static_cast<std::int64_t>(joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
  // When this query fails, the file is still kFile and its changed time stays 0.
  FILE_BASIC_INFO basic;
  if (GetFileInformationByHandleEx(handleOf(handle_), FileBasicInfo, &basic, sizeof basic)) {
    stamp_.changed = basic.ChangeTime.QuadPart;
  }
}

OpenedFile::~OpenedFile() {
  if (handle_ != kNone) CloseHandle(handleOf(handle_));
}

void OpenedFile::read(std::uint64_t offset, std::size_t count, std::string& out) const {
  const std::size_t start = out.size();
  // Grown to the full count first and cut to what came at the end: with 10 bytes in out, a count
  // of 100 and 30 bytes read, out ends at 40.
  out.resize(start + count);
  std::size_t got = 0;
  while (got < count) {
    OVERLAPPED at{};
    const std::uint64_t from = offset + got;
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    DWORD n = 0;
    // ReadFile takes a 32-bit count: 4 GiB left to read would be cast to 0 and end the loop early,
    // so each turn asks for 1 GiB at most.
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count - got, 1u << 30));
    if (!ReadFile(handleOf(handle_), out.data() + start + got, ask, &n, &at) || n == 0) break;
    got += n;
  }
  out.resize(start + got);
}

#else

namespace {

constexpr std::intptr_t kNone = -1;

std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

OpenedFile::OpenedFile(const std::filesystem::path& path) : handle_(kNone) {
  // Not blocking: a pipe under the log's name must not hold the run up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const bool outOfFiles = errno == EMFILE || errno == ENFILE;  // busy, not changed: looked at again
    kind_ = (errno == ENOENT || errno == ENOTDIR) ? Kind::kMissing : outOfFiles ? Kind::kBusy : Kind::kNotAFile;
    return;
  }
  handle_ = fd;
  struct stat info;
  // A folder or a pipe can open for reading too, so the type is asked of the descriptor itself;
  // the destructor still closes it.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    kind_ = Kind::kNotAFile;
    return;
  }
  kind_ = Kind::kFile;
  stamp_.device = static_cast<std::uint64_t>(info.st_dev);
  stamp_.file = static_cast<std::uint64_t>(info.st_ino);
  stamp_.size = static_cast<std::uint64_t>(info.st_size);
  stamp_.written = nanoseconds(info.st_mtim);
  stamp_.changed = nanoseconds(info.st_ctim);
}

OpenedFile::~OpenedFile() {
  if (handle_ != kNone) ::close(static_cast<int>(handle_));
}

void OpenedFile::read(std::uint64_t offset, std::size_t count, std::string& out) const {
  const std::size_t start = out.size();
  out.resize(start + count);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n =
        ::pread(static_cast<int>(handle_), out.data() + start + got, count - got, static_cast<off_t>(offset + got));
    // A signal before any byte came is no end: the same range is asked for again. Zero (the end of
    // the file) or another error stops the loop, keeping what was read.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(start + got);
}

#endif

}  // namespace norvel::host::follow
