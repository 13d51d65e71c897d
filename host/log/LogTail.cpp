// Complete records and the kind of change between two looks at a log. A look opens the
// file once and takes what it needs from that handle: what kind of file it is, which file
// (a rename over the log is another one), and the bytes since the last look.
#include "host/log/LogTail.h"

#include <algorithm>
#include <charconv>
#include <limits>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "text/Text.h"

namespace norvel::host::follow {

namespace {

constexpr std::size_t kNowhere = std::string_view::npos;
// The old text's last bytes, read again with what grew: a rewrite that moved them is seen.
constexpr std::size_t kOverlap = 4096;

bool isNameChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
}

std::size_t withLineEnd(std::string_view text, std::size_t end) {
  return end == 0 ? 0 : std::min(text.find_first_not_of(" \t\r\n", end), text.size());
}

}  // namespace

// The file under the log's name as one look finds it.
class OpenLog {
 public:
  enum class Kind { kMissing, kNotAFile, kBusy, kFile };

#if defined(_WIN32)
  explicit OpenLog(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      kind_ = gone(GetLastError()) ? Kind::kMissing : Kind::kBusy;
      return;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      kind_ = Kind::kNotAFile;
      return;
    }
    handle_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
      // A logger that holds the file alone for a moment is waited out without a note.
      kind_ = gone(GetLastError()) ? Kind::kMissing : Kind::kBusy;
      return;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle_) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle_, &info)) {
      kind_ = Kind::kNotAFile;
      return;
    }
    kind_ = Kind::kFile;
    stamp_.device = info.dwVolumeSerialNumber;
    stamp_.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp_.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp_.written = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                               info.ftLastWriteTime.dwLowDateTime);
    FILE_BASIC_INFO basic;
    if (GetFileInformationByHandleEx(handle_, FileBasicInfo, &basic, sizeof basic))
      stamp_.changed = basic.ChangeTime.QuadPart;
  }
  ~OpenLog() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  // Up to count bytes from offset onto out; fewer when the file is shorter now.
  void read(std::uint64_t offset, std::size_t count, std::string& out) const {
    const std::size_t start = out.size();
    out.resize(start + count);
    std::size_t got = 0;
    while (got < count) {
      OVERLAPPED at{};
      const std::uint64_t from = offset + got;
      at.Offset = static_cast<DWORD>(from);
      at.OffsetHigh = static_cast<DWORD>(from >> 32);
      DWORD n = 0;
      const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count - got, 1u << 30));
      if (!ReadFile(handle_, out.data() + start + got, ask, &n, &at) || n == 0) break;
      got += n;
    }
    out.resize(start + got);
  }

 private:
  static bool gone(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  explicit OpenLog(const std::filesystem::path& path) {
    // Not blocking: a pipe under the log's name must not hold the run up.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
      const bool outOfFiles = errno == EMFILE || errno == ENFILE;  // busy, not changed: looked at again
      kind_ = (errno == ENOENT || errno == ENOTDIR) ? Kind::kMissing : outOfFiles ? Kind::kBusy : Kind::kNotAFile;
      return;
    }
    struct stat info;
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
      kind_ = Kind::kNotAFile;
      return;
    }
    kind_ = Kind::kFile;
    stamp_.device = static_cast<std::uint64_t>(info.st_dev);
    stamp_.file = static_cast<std::uint64_t>(info.st_ino);
    stamp_.size = static_cast<std::uint64_t>(info.st_size);
    stamp_.written = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp_.changed = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
  }
  ~OpenLog() {
    if (fd_ >= 0) ::close(fd_);
  }
  void read(std::uint64_t offset, std::size_t count, std::string& out) const {
    const std::size_t start = out.size();
    out.resize(start + count);
    std::size_t got = 0;
    while (got < count) {
      const ssize_t n = ::pread(fd_, out.data() + start + got, count - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    out.resize(start + got);
  }

 private:
  int fd_ = -1;
#endif

 public:
  OpenLog(const OpenLog&) = delete;
  OpenLog& operator=(const OpenLog&) = delete;
  Kind kind() const { return kind_; }
  const LogTail::Stamp& stamp() const { return stamp_; }

 private:
  Kind kind_ = Kind::kMissing;
  LogTail::Stamp stamp_;
};

namespace {

enum class Decided { kYes, kNo, kNotYet };

// Whether the "<EOR>" at p ends a record as the reader judges one inside a value: followed
// by the next tag. What a growing text holds next is not written yet.
Decided endsRecord(std::string_view t, std::size_t p) {
  const std::string_view have = t.substr(p, 5);
  if (!equalsIgnoringAsciiCase(have, std::string_view("<EOR>").substr(0, have.size()))) return Decided::kNo;
  if (have.size() < 5) return Decided::kNotYet;
  const std::size_t next = t.find_first_not_of(" \t\r\n", p + 5);
  if (next == kNowhere || next + 1 == t.size()) return Decided::kNotYet;
  return t[next] == '<' && isNameChar(t[next + 1]) ? Decided::kYes : Decided::kNo;
}

// Just after the last "<EOR>" followed by the next tag, 0 without one. Every reading of the
// text ends a record there: read as a tag it is one, and a value that takes it in is a
// damaged length, read on after its own tag until the "<EOR>" is read as one. Past it the
// finder is where a fresh one starts.
std::size_t lastCertainEnd(std::string_view t) {
  for (std::size_t p = t.rfind('<'); p != kNowhere; p = p == 0 ? kNowhere : t.rfind('<', p - 1)) {
    if (endsRecord(t, p) == Decided::kYes) return p + 5;
  }
  return 0;
}

}  // namespace

std::size_t RecordEnds::scan(std::string_view t) {
  while (true) {
    switch (at_) {
      case At::kValue: {
        // A value that takes in the end of a record is a damaged length: read on after its tag.
        const std::size_t regionEnd = std::min(valueEnd_, t.size());
        bool damaged = false, notYet = false;
        for (std::size_t p = valueSearch_;; ++p) {
          p = t.find('<', p);
          if (p == kNowhere || p >= regionEnd) {
            valueSearch_ = regionEnd;
            break;
          }
          const Decided ends = endsRecord(t, p);
          if (ends == Decided::kNo) continue;
          damaged = ends == Decided::kYes;
          notYet = !damaged;
          valueSearch_ = p;
          break;
        }
        if (damaged) {
          pos_ = close_ + 1;
          at_ = At::kText;
          break;
        }
        if (notYet || valueEnd_ > t.size()) return lastEnd_;
        pos_ = valueEnd_;
        at_ = At::kText;
        break;
      }
      case At::kText: {
        const std::size_t open = t.find('<', pos_);
        if (open == kNowhere) {
          pos_ = t.size();
          return lastEnd_;
        }
        tagStart_ = open;
        pos_ = open + 1;
        at_ = At::kTag;
        break;
      }
      case At::kTag: {
        // A tag holds no '<': a run of them is read once.
        const std::size_t close = t.find_first_of("<>", pos_);
        if (close == kNowhere) {
          pos_ = t.size();  // the next call searches on from here
          return lastEnd_;
        }
        at_ = At::kText;
        if (t[close] == '<') {
          pos_ = close;
          break;
        }
        close_ = close;
        std::size_t p = tagStart_ + 1;
        while (p < close && isNameChar(t[p])) ++p;
        const std::string_view name = t.substr(tagStart_ + 1, p - tagStart_ - 1);
        if (name.empty() || (p < close && t[p] != ':')) {
          pos_ = tagStart_ + 1;  // a '<' in free text
          break;
        }
        pos_ = close + 1;
        if (equalsIgnoringAsciiCase(name, "EOR")) {
          lastEnd_ = close + 1;
          break;
        }
        if (equalsIgnoringAsciiCase(name, "EOH") || p == close) break;
        const std::size_t digits = p + 1;
        std::size_t digitsEnd = digits;
        while (digitsEnd < close && t[digitsEnd] != ':') ++digitsEnd;  // a type letter may follow
        if (digits == digitsEnd) break;
        std::uint64_t length = 0;
        bool valid = true;
        for (std::size_t d = digits; d < digitsEnd && valid; ++d) {
          valid = t[d] >= '0' && t[d] <= '9';
          length = length > (std::numeric_limits<std::uint64_t>::max() - 9) / 10
                       ? std::numeric_limits<std::uint64_t>::max()
                       : length * 10 + static_cast<std::uint64_t>(t[d] - '0');
        }
        if (!valid) break;
        const std::size_t valueStart = close + 1;
        valueEnd_ = length > std::numeric_limits<std::size_t>::max() - valueStart
                        ? std::numeric_limits<std::size_t>::max()
                        : valueStart + static_cast<std::size_t>(length);
        valueSearch_ = valueStart;
        at_ = At::kValue;
        break;
      }
    }
  }
}

void RecordEnds::dropFront(std::size_t count) {
  const auto back = [count](std::size_t& position) { position = position > count ? position - count : 0; };
  back(pos_);
  back(tagStart_);
  back(close_);
  back(lastEnd_);
  back(valueSearch_);
  if (valueEnd_ != std::numeric_limits<std::size_t>::max()) back(valueEnd_);
}

std::size_t RecordEnds::startOn(std::string_view text) {
  *this = RecordEnds();
  const std::size_t from = lastCertainEnd(text);
  const std::size_t after = scan(text.substr(from));
  const std::size_t complete = withLineEnd(text, after == 0 ? from : from + after);
  dropFront(complete - from);
  return complete;
}

std::size_t completeRecordsLength(std::string_view adif) { return RecordEnds().startOn(adif); }

LogChange classifyChange(std::string_view before, std::string_view now) {
  if (now == before) return LogChange::kUnchanged;
  if (now.size() > before.size() && now.starts_with(before)) return LogChange::kAppended;
  return LogChange::kRewritten;
}

LogChange LogTail::reportOnce(State state, LogChange change) {
  more_ = false;
  if (state_ == state) return LogChange::kUnchanged;
  state_ = state;
  return change;
}

LogChange LogTail::refresh() {
  OpenLog file(path_);
  switch (file.kind()) {
    case OpenLog::Kind::kMissing:
      return reportOnce(State::kMissing, LogChange::kMissing);
    case OpenLog::Kind::kNotAFile:
      return reportOnce(State::kNotAFile, LogChange::kNotAFile);
    case OpenLog::Kind::kBusy:
      return LogChange::kUnchanged;
    case OpenLog::Kind::kFile:
      break;
  }
  const bool wasReading = state_ == State::kReading;
  state_ = State::kReading;
  const Stamp now = file.stamp();
  const std::uint64_t read = text_.size() + pending_.size();
  if (!wasReading || !now.sameFile(stamp_) || now.size < read) return readAll(file);
  if (now.size == read && (now.written != stamp_.written || now.changed != stamp_.changed)) return readAll(file);
  return readOn(file);
}

LogChange LogTail::readAll(OpenLog& file) {
  stamp_ = file.stamp();
  more_ = false;
  std::string all;
  file.read(0, static_cast<std::size_t>(std::min<std::uint64_t>(stamp_.size, std::numeric_limits<std::size_t>::max())),
            all);
  const std::size_t complete = ends_.startOn(all);
  pending_ = all.substr(complete);
  all.resize(complete);
  LogChange change = classifyChange(text_, all);
  // A line end written after the last record is no record more.
  if (change == LogChange::kAppended && all.find_first_not_of(" \t\r\n", text_.size()) == std::string::npos)
    change = LogChange::kUnchanged;
  if (change == LogChange::kAppended) appendedFrom_ = text_.size();
  if (change == LogChange::kRewritten) appendedFrom_ = 0;
  text_ = std::move(all);
  return change;
}

LogChange LogTail::readOn(OpenLog& file) {
  const Stamp now = file.stamp();
  const std::uint64_t read = text_.size() + pending_.size();
  // The last bytes read come again in front of what grew: if they moved, the file was
  // rewritten.
  const std::size_t overlap = static_cast<std::size_t>(std::min<std::uint64_t>(read, kOverlap));
  const std::size_t grown = static_cast<std::size_t>(std::min<std::uint64_t>(now.size - read, kMostPerLook));
  std::string bytes;
  file.read(read - overlap, overlap + grown, bytes);
  std::string old;
  const std::size_t fromPending = std::min(overlap, pending_.size());
  old.append(text_, text_.size() - (overlap - fromPending), overlap - fromPending);
  old.append(pending_, pending_.size() - fromPending, fromPending);
  if (bytes.size() < overlap || std::string_view(bytes).substr(0, overlap) != old) return readAll(file);
  stamp_ = now;
  pending_.append(bytes, overlap, std::string::npos);
  more_ = text_.size() + pending_.size() < now.size;
  return takeCompleteRecords();
}

LogChange LogTail::takeCompleteRecords() {
  const std::size_t complete = withLineEnd(pending_, ends_.scan(pending_));
  if (complete == 0) return LogChange::kUnchanged;
  appendedFrom_ = text_.size();
  text_.append(pending_, 0, complete);
  pending_.erase(0, complete);
  ends_.dropFront(complete);
  return LogChange::kAppended;
}

}  // namespace norvel::host::follow
