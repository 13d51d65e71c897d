#include "platform/posix/WriterLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace norvel {
namespace {

// Byte-range locks of the open file (not of the process, as plain fcntl locks are): two
// stores in one process take turns too, and closing one lock file never drops another's.
constexpr off_t kWriterByte = 0;
constexpr off_t kEntryByte = 1;

enum class Try { Taken, Busy, Failed };

Try tryLock(int fd, off_t byte, short type = F_WRLCK) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = byte;
  range.l_len = 1;
  while (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EACCES ? Try::Busy : Try::Failed;
  }
  return Try::Taken;
}

void unlock(int fd, off_t byte) { tryLock(fd, byte, F_UNLCK); }

// Asks again, a little less often each time, until the deadline.
Try lockBy(int fd, off_t byte, std::chrono::steady_clock::time_point deadline) {
  std::chrono::microseconds pause{100};
  for (;;) {
    const Try result = tryLock(fd, byte);
    if (result != Try::Busy || std::chrono::steady_clock::now() >= deadline) return result;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds{2000});
  }
}

}  // namespace

WriterLock::WriterLock(const std::filesystem::path& lockFile, std::chrono::milliseconds wait) {
  // Not following a link, and not waiting on a FIFO someone put in the lock file's place.
  fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  if (fd_ < 0) {
    // A lock file another user made and this one may not write: the write goes ahead
    // unlocked, as it did before there was a lock, rather than never.
    held_ = errno == EACCES;
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // The entry first, so that a writer already waiting at it keeps its turn.
  Try result = lockBy(fd_, kEntryByte, deadline);
  if (result == Try::Taken) {
    result = lockBy(fd_, kWriterByte, deadline);
    unlock(fd_, kEntryByte);
  }
  // A file system that keeps no locks (some network and user-space ones) still gets its
  // writes, each a whole replacement as ever: never saving there would be the greater loss.
  held_ = result != Try::Busy;
}

WriterLock::~WriterLock() {
  if (fd_ >= 0) ::close(fd_);  // releases both bytes
}

}  // namespace norvel
