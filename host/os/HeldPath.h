// A file or folder a run works in, held for as long as the run lives, so that a sweep by
// another run leaves it alone; a run ended by a signal loses its holds with its process,
// and what it left is swept by the next one.
#pragma once

#include <cstdint>
#include <filesystem>

namespace norvel::host {

class HeldPath {
 public:
  // Holds the file or folder at path, which must exist; not held when it cannot be, or when
  // a sweep removed it meanwhile.
  explicit HeldPath(const std::filesystem::path& path);
#if !defined(_WIN32)
  // Held through descriptor, open on path, which is then the hold's own (closed with it).
  HeldPath(const std::filesystem::path& path, int descriptor);
  std::intptr_t handle() const { return handle_; }
  // The descriptor closed by its owner: nothing left to release.
  void forget() { handle_ = -1; }
#endif
  ~HeldPath() { release(); }
  HeldPath(const HeldPath&) = delete;
  HeldPath& operator=(const HeldPath&) = delete;

  bool held() const;
  void release();

 private:
  std::intptr_t handle_;
};

// Removes path (a folder with all it holds, or a file) unless a live run holds it. A link is
// left as it is: no run makes one.
void removeUnlessHeld(const std::filesystem::path& path);

// Gives from the name to, replacing in one step whatever file or link stands there. On
// Windows a target another process holds that moment is waited for, up to two seconds.
// Throws std::filesystem::filesystem_error.
void replaceByRename(const std::filesystem::path& from, const std::filesystem::path& to);
// The same for part, a file of this run's own under a name no other takes (FileReplacement's):
// what stood at to may pass through part's name on its way out.
void replaceByPart(const std::filesystem::path& part, const std::filesystem::path& to);

}  // namespace norvel::host
