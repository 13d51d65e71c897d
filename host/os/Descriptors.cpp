#include "host/os/Descriptors.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace norvel::host {

bool outOfDescriptors() {
#if defined(_WIN32)
  return false;
#else
  const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (probe >= 0) {
    ::close(probe);
    return false;
  }
  return errno == EMFILE || errno == ENFILE;
#endif
}

}  // namespace norvel::host
