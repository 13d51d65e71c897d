// The file watcher: inotify on Linux, a change notification on the folder on Windows,
// size and modification time otherwise. Every wait also compares size and time, so a
// notification that never comes (a network share, say) costs latency, not a change.
// Polling alone also wakes while the file was written in the last two seconds, as the
// modification time cannot tell two writes in one tick of the file system's clock apart.
#include "host/os/FileWatcher.h"

#include <algorithm>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#endif

namespace norvel::host::follow {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

namespace {

// A burst of writes (a rewrite in place) is waited out for this long before waking.
constexpr milliseconds kSettle{60};
constexpr milliseconds kLongestSettle{500};
// Two writes this close may leave the same size and modification time behind.
constexpr milliseconds kRecentWrite{2000};

fs::path folderOf(const fs::path& file) {
  const fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

}  // namespace

#if defined(_WIN32)

struct FileWatcher::Native {
  HANDLE change = INVALID_HANDLE_VALUE;
  explicit Native(const fs::path& folder)
      : change(FindFirstChangeNotificationW(folder.c_str(), FALSE,
                                            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE |
                                                FILE_NOTIFY_CHANGE_LAST_WRITE)) {}
  ~Native() {
    if (change != INVALID_HANDLE_VALUE) FindCloseChangeNotification(change);
  }
  bool usable() const { return change != INVALID_HANDLE_VALUE; }

  // True when something in the folder changed within the time; the notification is for
  // the whole folder, so it may be another file.
  bool wait(const StopSignal& stop, milliseconds timeout) {
    HANDLE handles[] = {change, stop.event(), stop.lineEvent()};
    const DWORD count = handles[1] && handles[2] ? 3 : 1;
    const DWORD woke = WaitForMultipleObjects(count, handles, FALSE, static_cast<DWORD>(timeout.count()));
    if (woke != WAIT_OBJECT_0) return false;
    FindNextChangeNotification(change);
    return true;
  }
  void settle() {
    const auto until = steady_clock::now() + kLongestSettle;
    while (steady_clock::now() < until && WaitForSingleObject(change, static_cast<DWORD>(kSettle.count())) == WAIT_OBJECT_0)
      FindNextChangeNotification(change);
  }
  static constexpr std::string_view name = "directory notification";
};

#elif defined(__linux__)

struct FileWatcher::Native {
  int fd = -1;
  std::string fileName;
  explicit Native(const fs::path& folder, std::string watchedName) : fileName(std::move(watchedName)) {
    fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return;
    // The folder, not the file: a rename over the log or a new file under its name is
    // an event of the folder, and a watch on the old file would go with it.
    const uint32_t events = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                            IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
    if (inotify_add_watch(fd, folder.c_str(), events) < 0) {
      close(fd);
      fd = -1;
    }
  }
  ~Native() {
    if (fd >= 0) close(fd);
  }
  bool usable() const { return fd >= 0; }

  // Reads what is queued; true when an event names the file or the folder itself went.
  bool drain() {
    alignas(inotify_event) char buffer[8192];
    bool ours = false;
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + got;) {
        inotify_event event;
        std::memcpy(&event, at, sizeof event);
        const char* eventName = at + sizeof(inotify_event);
        if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW)) ||
            (event.len > 0 && fileName == eventName))
          ours = true;
        at += sizeof(inotify_event) + event.len;
      }
    }
    return ours;
  }
  bool wait(const StopSignal& stop, milliseconds timeout) {
    pollfd fds[] = {{fd, POLLIN, 0}, {stop.fd(), POLLIN, 0}, {stop.lineFd(), POLLIN, 0}};
    const nfds_t count = stop.fd() >= 0 && stop.lineFd() >= 0 ? 3 : 1;
    if (poll(fds, count, static_cast<int>(timeout.count())) <= 0) return false;
    return (fds[0].revents & POLLIN) && drain();
  }
  void settle() {
    const auto until = steady_clock::now() + kLongestSettle;
    pollfd fds{fd, POLLIN, 0};
    while (steady_clock::now() < until && poll(&fds, 1, static_cast<int>(kSettle.count())) > 0) drain();
  }
  static constexpr std::string_view name = "inotify";
};

#else

struct FileWatcher::Native {
  explicit Native(const fs::path&) {}
  bool usable() const { return false; }
  bool wait(const StopSignal&, milliseconds) { return false; }
  void settle() {}
  static constexpr std::string_view name = "polling";
};

#endif

FileWatcher::FileWatcher(fs::path file, WatchMethod method, milliseconds pollInterval)
    : file_(std::move(file)), pollInterval_(std::max(pollInterval, milliseconds(10))) {
  if (method == WatchMethod::kNotification) {
#if defined(__linux__)
    native_ = std::make_unique<Native>(folderOf(file_), file_.filename().string());
#else
    native_ = std::make_unique<Native>(folderOf(file_));
#endif
    if (!native_->usable()) native_.reset();
  }
  seen_ = look();
}

FileWatcher::~FileWatcher() = default;

std::string_view FileWatcher::method() const { return native_ ? Native::name : std::string_view("polling"); }

FileWatcher::Signature FileWatcher::look() const {
  Signature now;
#if defined(_WIN32)
  // The C library's stat, under std::filesystem there, has whole seconds only.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(file_.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return now;
  now.size = (static_cast<std::uintmax_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  now.written = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                          data.ftLastWriteTime.dwLowDateTime);
  FILETIME clock;
  GetSystemTimeAsFileTime(&clock);
  const auto sinceWritten = static_cast<std::int64_t>(
      ((static_cast<std::uint64_t>(clock.dwHighDateTime) << 32) | clock.dwLowDateTime)) - now.written;
  now.recent = sinceWritten < std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
                                  kRecentWrite).count();
#else
  std::error_code error;
  now.size = fs::file_size(file_, error);
  if (error) return now;
  const fs::file_time_type written = fs::last_write_time(file_, error);
  if (error) return now;
  now.written = static_cast<std::int64_t>(written.time_since_epoch().count());
  now.recent = fs::file_time_type::clock::now() - written < kRecentWrite;
#endif
  now.exists = true;
  return now;
}

Wake FileWatcher::wait(const StopSignal& stop, milliseconds timeout) {
  const auto until = steady_clock::now() + timeout;
  while (!stop.stopRequested()) {
    if (stop.hasLines()) return Wake::kInput;
    const auto left = std::chrono::duration_cast<milliseconds>(until - steady_clock::now());
    if (left <= milliseconds(0)) return Wake::kTimeout;
    const milliseconds slice = std::min(left, pollInterval_);
    bool notified = false;
    if (native_) {
      notified = native_->wait(stop, slice);
      if (notified) native_->settle();
    } else {
      stop.waitFor(slice);
    }
    const Signature now = look();
    const bool racy = !native_ && seen_.recent;
    if (notified || now != seen_ || racy) {
      seen_ = now;
      if (!stop.stopRequested()) return Wake::kChanged;
    }
  }
  return Wake::kStopped;
}

}  // namespace norvel::host::follow
