// A file opened for one look at it: what stands under its name (a file, nothing, something
// else), which file it is (a rename over the name is another one), and its bytes, all
// taken from the one handle. Opened so that the writer is never in the way: shared for
// reading, writing and deleting on Windows, not blocking on a pipe elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace norvel::host::follow {

// What identifies a file and its contents' last change, for a look that needs not read it.
struct FileStamp {
  std::uint64_t device = 0, file = 0;
  std::uint64_t size = 0;
  std::int64_t written = 0, changed = 0;  // modification and status change, finest unit
  bool sameFile(const FileStamp& o) const { return device == o.device && file == o.file; }
};

class OpenedFile {
 public:
  // kBusy: held alone by another process for a moment (Windows), or no descriptor left to
  // open it with (elsewhere).
  enum class Kind { kMissing, kNotAFile, kBusy, kFile };

  explicit OpenedFile(const std::filesystem::path& path);
  ~OpenedFile();
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  Kind kind() const { return kind_; }
  const FileStamp& stamp() const { return stamp_; }
  // Up to count bytes from offset onto out; fewer when the file is shorter now.
  void read(std::uint64_t offset, std::size_t count, std::string& out) const;

 private:
  std::intptr_t handle_;  // a HANDLE on Windows, a descriptor elsewhere
  Kind kind_ = Kind::kMissing;
  FileStamp stamp_;
};

}  // namespace norvel::host::follow
