#include "host/os/FileReplacement.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <process.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "host/os/TextFile.h"
#include "host/os/Utf8Path.h"
#include "host/os/WholeWrite.h"

namespace norvel::host {

namespace fs = std::filesystem;

namespace {

constexpr int kTries = 100;
constexpr std::uint64_t kWrittenOutAtRename = 1 << 20;

// Asked once: a run writes thousands of files, and the system is asked afresh each time.
int processId() {
#if defined(_WIN32)
  static const int id = _getpid();
#else
  static const int id = ::getpid();
#endif
  return id;
}

bool startsWith(const fs::path& name, std::string_view start) {
  const std::string text = utf8Text(name);
  return text.size() > start.size() && text.compare(0, start.size(), start) == 0;
}

}  // namespace

std::string ownPartName(const std::string& start, int number) {
  return start + std::to_string(processId()) + "-" + std::to_string(number);
}

void sweepLeftovers(const fs::path& folder, std::string_view start) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (startsWith(it->path().filename(), start)) removeUnlessHeld(it->path());
  }
}

void sweepParts(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (utf8Text(it->path().filename()).find(kPartInfix) != std::string::npos) removeUnlessHeld(it->path());
  }
}

// Natively the part is made by its open or not at all (a name taken is the next number's
// turn) and held through the descriptor it is written by: no look for the name first, which
// for a name the folder never had is a search of the folder under its lock, thousands of
// times in one folder.
#if defined(_WIN32)

bool FileReplacement::openPart(const fs::path& part) {
  std::error_code error;
  if (fs::exists(fs::symlink_status(part, error))) return false;
  out_.open(part, std::ios::binary | std::ios::trunc);
  if (!out_) throw FileError("cannot write " + utf8Text(target_) + ": " + std::strerror(errno));
  auto hold = std::make_unique<HeldPath>(part);
  if (!hold->held()) {
    out_.close();
    return false;
  }
  hold_ = std::move(hold);
  return true;
}

bool FileReplacement::writePart(std::string_view bytes) {
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out_);
}

bool FileReplacement::closePart() {
  out_.close();
  const bool closed = static_cast<bool>(out_);
  hold_.reset();
  return closed;
}

#else

bool FileReplacement::openPart(const fs::path& part) {
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) return false;
  if (fd < 0) throw FileError("cannot write " + utf8Text(target_) + ": " + std::strerror(errno));
  auto hold = std::make_unique<HeldPath>(part, fd);
  if (!hold->held()) return false;
  hold_ = std::move(hold);
  return true;
}

bool FileReplacement::writePart(std::string_view bytes) { return writeWhole(static_cast<int>(hold_->handle()), bytes); }

bool FileReplacement::closePart() {
  const bool closed = ::close(static_cast<int>(hold_->handle())) == 0;
  hold_->forget();
  hold_.reset();
  return closed;
}

#endif

FileReplacement::FileReplacement(const fs::path& target) : target_(target) {
  const std::string start = utf8Text(target.filename()) + kPartInfix;
  for (int number = 0; number < kTries && !hold_; ++number) {
    const fs::path part = target.parent_path() / utf8Path(ownPartName(start, number));
    if (openPart(part)) part_ = part;
  }
  if (!hold_) throw FileError("cannot write " + utf8Text(target) + ": no name of its own beside it");
}

FileReplacement::~FileReplacement() {
  if (committed_) return;
  if (hold_) closePart();
  std::error_code ignored;
  fs::remove(part_, ignored);
}

void FileReplacement::write(std::string_view bytes) {
  written_ += bytes.size();
  if (!writePart(bytes)) throw FileError("cannot write " + utf8Text(target_) + ": " + std::strerror(errno));
}

void FileReplacement::commit() {
  // Windows renames no file its own process holds.
  if (!closePart()) throw FileError("cannot write " + utf8Text(target_) + ": " + std::strerror(errno));
  try {
    // A rename over a file has ext4 write the new one out at the rename, holding the folder
    // meanwhile: cheap for a small file, cheaper than the swap's third step on the folder;
    // a large one would hold up every other file written there.
    if (written_ < kWrittenOutAtRename) {
      replaceByRename(part_, target_);
    } else {
      replaceByPart(part_, target_);
    }
  } catch (const fs::filesystem_error& e) {
    throw FileError("cannot write " + utf8Text(target_) + ": " + e.code().message());
  }
  committed_ = true;
}

void replaceFileWhole(const fs::path& target, std::string_view bytes) {
  FileReplacement file(target);
  file.write(bytes);
  file.commit();
}

}  // namespace norvel::host
