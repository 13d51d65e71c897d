// Whole files read as bytes (the path in UTF-8): the log and the country file are small, and both readers
// count byte offsets, so no newline translation may happen on Windows.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace norvel::host {

struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a pipe may bring at the most: a log read through <(zcat log.gz) and the like.
inline constexpr std::size_t kMostPipeBytes = sizeof(void*) == 4 ? std::size_t{256} << 20 : std::size_t{1} << 30;

// The file's bytes; throws FileError naming the path and the reason: a folder or a device is
// no file to read, a pipe is read up to most bytes, and memory running out is said as such.
std::string readWholeFile(const std::string& path, std::size_t most = kMostPipeBytes);

// A number of the bytes that two reads of one file agree on only when they read the same
// bytes (as far as a 64-bit mix can tell): whether a file is still what was read from it.
std::uint64_t fileFingerprint(std::string_view bytes);

// Writes bytes as the file's whole content (the path in UTF-8, relative to the current
// folder); throws FileError saying what could not be written.
void writeWholeFile(const std::string& path, std::string_view bytes, const std::string& what);

// A file's bytes for one pass over a log that may run to hundreds of megabytes: mapped where
// the system can (no copy, no zeroed buffer), else read as readWholeFile reads them. A log
// the address space cannot hold is a FileError that says so.
class FileBytes {
 public:
  explicit FileBytes(const std::string& path);
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::string_view text() const { return mapped_ ? std::string_view(mapped_, size_) : std::string_view(read_); }

 private:
  std::string read_;
  const char* mapped_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace norvel::host
