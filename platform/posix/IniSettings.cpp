#include "platform/posix/IniSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/SettingsLine.h"
#include "text/Text.h"

namespace norvel {
namespace ini {
namespace {

// The blanks a line of the file may carry around its names and values.
std::string_view trimBlanks(std::string_view s) { return trimmed(s, settings_line::kBlanks); }

struct Line {
  std::size_t begin;  // first byte of the line
  std::size_t end;    // end of its content, before CR LF or LF
  std::size_t next;   // first byte of the following line
};

std::vector<Line> splitLines(std::string_view text) {
  std::vector<Line> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t lf = text.find('\n', at);
    std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
    if (end > at && text[end - 1] == '\r') --end;
    lines.push_back({at, end, next});
    at = next;
  }
  return lines;
}

enum class Kind { Other, Heading, Entry };

struct Parsed {
  Kind kind = Kind::Other;
  std::string_view name;
  std::string_view value;
};

Parsed parse(std::string_view line) {
  const std::string_view t = trimBlanks(line);
  if (t.empty() || t.front() == ';' || t.front() == '#') return {};
  if (t.front() == '[') {
    const std::size_t close = t.find(']');
    return {Kind::Heading, trimBlanks(t.substr(1, close == std::string_view::npos ? close : close - 1)), {}};
  }
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  return {Kind::Entry, trimBlanks(t.substr(0, eq)), trimBlanks(t.substr(eq + 1))};
}

// New lines follow the file's own line ends; a new file gets CR LF, as the Windows build's does.
std::string_view lineEndOf(std::string_view text) {
  const std::size_t lf = text.find('\n');
  if (lf == std::string_view::npos) return "\r\n";
  return (lf > 0 && text[lf - 1] == '\r') ? "\r\n" : "\n";
}

}  // namespace

std::optional<std::string> findValue(std::string_view text, std::string_view section, std::string_view key) {
  bool inSection = false;
  for (const Line& line : splitLines(text)) {
    const Parsed p = parse(text.substr(line.begin, line.end - line.begin));
    if (p.kind == Kind::Heading) inSection = equalsIgnoringAsciiCase(p.name, section);
    if (p.kind == Kind::Entry && inSection && equalsIgnoringAsciiCase(p.name, key)) return std::string(p.value);
  }
  return std::nullopt;
}

std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
  const std::string_view eol = lineEndOf(text);
  std::string entry;
  entry.append(key).append("=").append(value);

  bool inSection = false, inFirstSection = false;
  std::optional<std::size_t> insertAt;  // after the first matching section's last entry
  for (const Line& line : splitLines(text)) {
    const Parsed p = parse(text.substr(line.begin, line.end - line.begin));
    if (p.kind == Kind::Heading) {
      inSection = equalsIgnoringAsciiCase(p.name, section);
      inFirstSection = inSection && !insertAt;
      if (inFirstSection) insertAt = line.next;
    } else if (p.kind == Kind::Entry && inSection) {
      if (equalsIgnoringAsciiCase(p.name, key)) {
        return std::string(text.substr(0, line.begin)).append(entry).append(text.substr(line.end));
      }
      if (inFirstSection) insertAt = line.next;
    }
  }

  std::string out;
  if (insertAt) {
    out.assign(text.substr(0, *insertAt));
  } else {
    out.assign(text);
  }
  // A last line cut after its CR only needs the LF: another CR would join its value.
  if (!out.empty() && out.back() != '\n') out.append(out.back() == '\r' ? "\n" : eol);
  if (!insertAt) out.append("[").append(section).append("]").append(eol);
  out.append(entry).append(eol);
  if (insertAt) out.append(text.substr(*insertAt));
  return out;
}

}  // namespace ini

namespace {

enum class FileRead { Read, Missing, Failed };

FileRead readWhole(const std::filesystem::path& file, std::string& text) {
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

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A file beside the target that no one else has opened: created exclusively, so two hosts
// writing at once never share one.
int createAside(const std::filesystem::path& file, std::filesystem::path& aside) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    aside = file;
    aside += ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes the new text aside and renames it over the file: at every moment the file holds
// either all of the old text or all of the new.
bool replaceWhole(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::path aside;
  const int fd = createAside(file, aside);
  if (fd < 0) return false;
  struct stat old {};
  if (::stat(file.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(aside.c_str(), file.c_str()) == 0;
  if (!ok) {
    ::unlink(aside.c_str());
    return false;
  }
  // The rename itself lasts only once the folder is on disk too.
  const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

}  // namespace

std::filesystem::path IniSettings::inWorkingFolder(std::string_view relativeName) {
  std::string relative(relativeName);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  std::error_code error;  // a working folder that is gone leaves the name relative
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::filesystem::path(relative) : folder / relative;
}

std::string IniSettings::read(const std::string& key, const std::string& fallback) {
  std::string text;
  std::optional<std::string> stored;
  if (readWhole(file_, text) == FileRead::Read) stored = ini::findValue(text, section_, key);
  std::string value(stored ? settings_line::readForm(*stored) : settings_line::defaultForm(fallback));
  // As the profile service fills a buffer of this size, terminator included.
  if (value.size() >= settings_line::kReadBufferSize) value.resize(settings_line::kReadBufferSize - 1);
  return value;
}

bool IniSettings::write(const std::string& key, const std::string& value) {
  if (!settings_line::isPlainKey(key) || !settings_line::fitsOnOneLine(value)) return false;
  std::error_code ignored;  // a folder that cannot be made shows up as a failed write below
  std::filesystem::create_directory(file_.parent_path(), ignored);
  std::string text;
  // A file that exists but cannot be read is left alone: rewriting it would lose its keys.
  const FileRead existing = readWhole(file_, text);
  if (existing == FileRead::Failed) return false;
  const std::string updated = ini::withValue(text, section_, key, settings_line::storedForm(value));
  // Every score refresh writes the claimed score, mostly the same one: a file that already
  // says so is not rewritten (and synced to disk) again.
  if (existing == FileRead::Read && updated == text) return true;
  return replaceWhole(file_, updated);
}

}  // namespace norvel
