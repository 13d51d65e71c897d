#include "platform/posix/IniSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/SettingsLine.h"
#include "platform/posix/WriterLock.h"
#include "text/Text.h"

namespace norvel {
namespace ini {
namespace {

// New lines follow the file's own line ends; a new file gets CR LF, as the Windows build's does.
std::string_view lineEndOf(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos) return "\r\n";
  if (text[end] == '\n') return "\n";
  return text.substr(end + 1, 1) == "\n" ? "\r\n" : "\r";
}

}  // namespace

std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
  const std::string_view eol = lineEndOf(text);
  std::string entry;
  entry.append(key).append("=").append(value);

  bool inSection = false;
  std::optional<std::size_t> insertAt;  // after the first matching section's last entry
  for (const Line& line : lines(text)) {
    if (line.kind == LineKind::Heading) {
      if (inSection) break;  // the end of the first section of the name: the one a read sees
      inSection = equalsIgnoringAsciiCase(line.name, section);
      if (inSection) insertAt = line.next;
    } else if (line.kind == LineKind::Entry && inSection) {
      if (equalsIgnoringAsciiCase(line.name, key)) {
        return std::string(text.substr(0, line.begin)).append(entry).append(text.substr(line.end));
      }
      insertAt = line.next;
    }
  }

  std::string out;
  if (insertAt) {
    out.assign(text.substr(0, *insertAt));
  } else {
    out.assign(text);
  }
  // A last line that ends in a CR alone is ended already; in a file of CR LF lines it gets the LF.
  if (!out.empty() && out.back() == '\r') {
    if (eol == "\r\n") out.append("\n");
  } else if (!out.empty() && out.back() != '\n') {
    out.append(eol);
  }
  if (!insertAt) out.append("[").append(section).append("]").append(eol);
  out.append(entry).append(eol);
  if (insertAt) out.append(text.substr(*insertAt));
  return out;
}

}  // namespace ini

namespace {

enum class FileRead { Read, Missing, Failed };

FileStamp stampOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec,
          st.st_ctim.tv_nsec};
}

FileRead readWhole(const std::filesystem::path& file, std::string& text, FileStamp& stamp) {
  text.clear();
  // Non-blocking, so that a FIFO in the file's place cannot hold the host until someone
  // writes to it; the check below then refuses it. Reads of a regular file are unaffected.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
  // Only a regular file ends: a link to a device such as /dev/zero would be read forever.
  struct stat kind {};
  if (::fstat(fd, &kind) != 0 || !S_ISREG(kind.st_mode)) {
    ::close(fd);
    return FileRead::Failed;
  }
  // Taken before the bytes: an edit while they are read shows as a changed stamp next time.
  stamp = stampOf(kind);
  char chunk[8192];
  FileRead result = FileRead::Read;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      text.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      result = FileRead::Failed;  // a folder in the file's place, an I/O error
      break;
    }
  }
  ::close(fd);
  return result;
}

bool writeBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

constexpr std::string_view kTrialMark = ".new-";

// A file beside the target that no one else has opened: created exclusively, so two hosts
// writing at once never share one.
int createAside(const std::filesystem::path& file, std::filesystem::path& aside) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    aside = file;
    aside += std::string(kTrialMark) + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// name is one of createAside's for a file of that name: "<name>.new-<pid>-<attempt>".
bool isTrialName(std::string_view name, std::string_view fileName) {
  if (name.substr(0, fileName.size()) != fileName) return false;
  name.remove_prefix(fileName.size());
  if (name.substr(0, kTrialMark.size()) != kTrialMark) return false;
  name.remove_prefix(kTrialMark.size());
  const std::size_t dash = name.find('-');
  auto digits = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return dash != std::string_view::npos && digits(name.substr(0, dash)) && digits(name.substr(dash + 1));
}

// Trial files a killed writer left. Called under the lock, when no writer of ours has one open.
void removeStaleTrials(const std::filesystem::path& file) {
  const std::string fileName = file.filename().string();
  std::error_code error;
  for (std::filesystem::directory_iterator it(file.parent_path(), error), end; !error && it != end;
       it.increment(error)) {
    if (isTrialName(it->path().filename().string(), fileName)) ::unlink(it->path().c_str());
  }
}

// Writes the new text aside and renames it over the file: at every moment the file holds
// either all of the old text or all of the new. The stamp of the new file, or nothing.
std::optional<FileStamp> replaceWhole(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::path aside;
  const int fd = createAside(file, aside);
  if (fd < 0) return std::nullopt;
  struct stat old {};
  if (::stat(file.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  bool ok = writeBytes(fd, text) && ::fsync(fd) == 0;
  ok = ok && ::rename(aside.c_str(), file.c_str()) == 0;
  struct stat renamed {};  // the rename changes the inode's change time: taken after it
  ok = ok && ::fstat(fd, &renamed) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(aside.c_str());
    return std::nullopt;
  }
  // The rename itself lasts only once the folder is on disk too.
  const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return stampOf(renamed);
}

}  // namespace

IniSettings::IniSettings(std::filesystem::path file, std::string section, std::chrono::milliseconds lockWait)
    : file_(std::move(file)), section_(std::move(section)), lockWait_(lockWait) {
  lockFile_ = file_;
  lockFile_ += ".lock";
}

std::filesystem::path IniSettings::inWorkingFolder(std::string_view relativeName) {
  std::string relative(relativeName);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  std::error_code error;  // a working folder that is gone leaves the name relative
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::filesystem::path(relative) : folder / relative;
}

const ini::FileText* IniSettings::knownIfCurrent() const {
  struct stat now {};
  if (!known_ || ::stat(file_.c_str(), &now) != 0 || stampOf(now) != known_->stamp) return nullptr;
  return &known_->file;
}

const ini::FileText* IniSettings::current() {
  if (const ini::FileText* known = knownIfCurrent()) return known;
  known_.reset();
  std::string bytes;
  FileStamp stamp{};
  if (readWhole(file_, bytes, stamp) != FileRead::Read) return nullptr;
  auto decoded = ini::decodeFile(bytes);
  if (!decoded) return nullptr;
  known_ = Known{stamp, std::move(*decoded)};
  return &known_->file;
}

std::string IniSettings::read(const std::string& key, const std::string& fallback) {
  std::optional<std::string> stored;
  if (const ini::FileText* now = current()) stored = ini::findValue(now->text, section_, key);
  std::string value(stored ? settings_line::readForm(*stored) : settings_line::defaultForm(fallback));
  // As the profile service fills a buffer of this size, terminator included.
  if (value.size() >= settings_line::kReadBufferSize) value.resize(settings_line::kReadBufferSize - 1);
  return value;
}

bool IniSettings::write(const std::string& key, const std::string& value) { return writeAll({{key, value}}); }

std::string IniSettings::withEntries(std::string text, const Entries& entries) const {
  for (const auto& [key, value] : entries) text = ini::withValue(text, section_, key, settings_line::storedForm(value));
  return text;
}

bool IniSettings::writeAll(const Entries& given) {
  // A key or value that cannot be stored is left out, as a write of its own would have been,
  // and does not take the others with it: the operator's other fields are still saved.
  Entries entries;
  entries.reserve(given.size());
  for (const auto& entry : given) {
    if (settings_line::isPlainKey(entry.first) && settings_line::fitsOnOneLine(entry.second)) entries.push_back(entry);
  }
  const bool allStorable = entries.size() == given.size();
  if (entries.empty()) return given.empty();
  return writeStorable(entries) && allStorable;
}

bool IniSettings::writeStorable(const Entries& entries) {
  // Every score refresh writes the claimed score, mostly the same one: when the file is still
  // the one last read or written and already says so, there is nothing to lock or replace.
  // The first write of a run looks for trial files a killed run left all the same.
  const ini::FileText* known = knownIfCurrent();
  const bool heldAlready = known && withEntries(known->text, entries) == known->text;
  if (heldAlready && trialsRemoved_) return true;

  std::error_code ignored;  // a folder that cannot be made shows up as a failed write below
  std::filesystem::create_directory(file_.parent_path(), ignored);
  // Another host busy with the file for longer than the wait: this write is skipped, and
  // what the file holds stays as that host leaves it.
  const WriterLock lock(lockFile_, lockWait_);
  if (!lock.held()) return heldAlready;
  removeStaleTrials(file_);
  trialsRemoved_ = true;

  known_.reset();
  std::string bytes;
  FileStamp stamp{};
  const FileRead existing = readWhole(file_, bytes, stamp);
  // A file that exists but cannot be read is left alone: rewriting it would lose its keys.
  if (existing == FileRead::Failed) return false;
  std::optional<ini::FileText> old = existing == FileRead::Read ? ini::decodeFile(bytes) : ini::FileText{};
  if (!old) return false;  // UTF-16 that does not decode: left as it is
  ini::FileText updated{old->encoding, withEntries(old->text, entries)};
  if (existing == FileRead::Read && updated.text == old->text) {
    known_ = Known{stamp, std::move(*old)};
    return true;
  }
  const auto encoded = ini::encodeFile(updated);
  if (!encoded) return false;
  const auto written = replaceWhole(file_, *encoded);
  if (!written) return false;
  known_ = Known{*written, std::move(updated)};
  return true;
}

}  // namespace norvel
