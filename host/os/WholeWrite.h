// Every byte written to a descriptor, however many writes the system takes for them.
#pragma once

#if !defined(_WIN32)

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace norvel::host {

// false, errno saying why, when a write fails.
inline bool writeWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace norvel::host

#endif
