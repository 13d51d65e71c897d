#include "host/files/TextFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/files/Utf8Path.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace norvel::host {

std::string readWholeFile(const std::string& path) {
  const std::filesystem::path where = utf8Path(path);
#if !defined(_WIN32)
  // Here a folder opens like a file and reads as nothing, which would pass for an empty log.
  std::error_code ignored;
  if (std::filesystem::is_directory(where, ignored)) throw FileError("cannot read " + path + ": it is a folder");
#endif
  std::ifstream in(where, std::ios::binary);
  if (!in) throw FileError("cannot open " + path + ": " + std::strerror(errno));
  // Read straight into a string of the file's size: a log of a million QSOs is 200 MB, and a
  // copy through a string stream would hold it twice. Whatever has no size (a pipe) is read
  // as it comes.
  std::error_code noSize;
  const auto size = std::filesystem::file_size(where, noSize);
  std::string bytes;
  if (!noSize) {
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (!in.eof()) in.peek();  // a file that grew meanwhile: take the rest as well
    if (in.good()) bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (in.bad()) throw FileError("cannot read " + path + ": " + std::strerror(errno));
  return bytes;
}

FileBytes::FileBytes(const std::string& path) {
#if !defined(_WIN32)
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    size_ = static_cast<std::size_t>(info.st_size);
    void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (at != MAP_FAILED) {
      ::madvise(at, size_, MADV_SEQUENTIAL);
      mapped_ = static_cast<const char*>(at);
    }
  }
  if (fd >= 0) ::close(fd);
  if (mapped_) return;
#endif
  // A folder, a pipe, an empty file, or no mapping: read, with readWholeFile's errors.
  read_ = readWholeFile(path);
}

FileBytes::~FileBytes() {
#if !defined(_WIN32)
  if (mapped_) ::munmap(const_cast<char*>(mapped_), size_);
#endif
}

}  // namespace norvel::host
