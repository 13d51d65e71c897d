#include "platform/ReplaceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

// A writer holds an exclusive advisory lock on its new file from creation until the file
// has taken the target's name. A sweep removes only the files whose lock it can take, so
// it never pulls a file from under a writer in another process, and the lock of a killed
// writer dies with it.
namespace norvel {
namespace {

constexpr std::intptr_t kClosed = -1;

int fdOf(std::intptr_t handle) { return static_cast<int>(handle); }

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A rename is on the disk once its folder is.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A regular file at path that no writer holds is removed; a link is removed as it is.
void removeUnheld(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) return;
  if (S_ISLNK(status.st_mode)) {
    ::unlink(path.c_str());
    return;
  }
  if (!S_ISREG(status.st_mode)) return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
  ::close(fd);
}

}  // namespace

FileReplacement::FileReplacement(std::string target, const std::string& trialPrefix)
    : target_(std::move(target)), trial_(trialPrefix + std::to_string(::getpid())), handle_(kClosed) {
  // A link at the new file's name is not followed; the file is cut to nothing only once it
  // is locked, so that a writer holding it loses nothing.
  const int fd = ::open(trial_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return;
  }
  handle_ = fd;
}

FileReplacement::~FileReplacement() { discard(); }

bool FileReplacement::isOpen() const { return handle_ != kClosed; }

bool FileReplacement::write(std::string_view bytes) {
  if (!isOpen() || failed_) return false;
  while (!bytes.empty()) {
    const ssize_t put = ::write(fdOf(handle_), bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed_ = true;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

bool FileReplacement::commit() {
  // The new file keeps the permissions the operator gave the old one.
  struct stat old;
  if (isOpen() && ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(fdOf(handle_), old.st_mode & 07777);
  }
  if (!isOpen() || failed_ || ::fsync(fdOf(handle_)) != 0 || std::rename(trial_.c_str(), target_.c_str()) != 0) {
    discard();
    return false;
  }
  syncFolder(folderOf(target_));
  ::close(fdOf(handle_));
  handle_ = kClosed;
  return true;
}

void FileReplacement::discard() {
  if (!isOpen()) return;
  // Removed while still locked, so that no sweep takes a name it is about to lose.
  ::unlink(trial_.c_str());
  ::close(fdOf(handle_));
  handle_ = kClosed;
}

void removeStaleTrials(const std::string& trialPrefix) {
  const std::string folder = folderOf(trialPrefix);
  const std::string start = nameOf(trialPrefix);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() > start.size() && name.compare(0, start.size(), start) == 0) {
      removeUnheld(trialPrefix.substr(0, trialPrefix.size() - start.size()) + std::string(name));
    }
  }
  ::closedir(dir);
}

void removeStaleFile(const std::string& name) {
  struct stat status;
  if (::lstat(name.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) ::unlink(name.c_str());
}

}  // namespace norvel
