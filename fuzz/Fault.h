// How a fuzz target reports a broken rule. The runs close standard error (-close_fd_mask=2)
// to keep the plug-in's messages out of the log, so the report goes to a copy of it taken
// before that, in LLVMFuzzerInitialize.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace norvel::fuzz {

inline int& faultFd() {
  static int fd = STDERR_FILENO;
  return fd;
}

inline void keepFaultChannel() { faultFd() = dup(STDERR_FILENO); }

[[noreturn]] inline void fail(const char* target, const std::string& what) {
  dprintf(faultFd(), "%s: %s\n", target, what.c_str());
  std::abort();
}

}  // namespace norvel::fuzz
