// What the operator types, as standard input is to the follower: a pipe whose end is the
// end of the run.
#pragma once

#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace norvel::host {

class TypedInput {
 public:
  TypedInput() {
#if defined(_WIN32)
    _pipe(ends_, 4096, _O_BINARY);
    read_ = _fdopen(ends_[0], "rb");
#else
    if (pipe(ends_) == 0) read_ = fdopen(ends_[0], "rb");
#endif
  }
  ~TypedInput() {
    close();
    if (read_) std::fclose(read_);
  }
  std::FILE* file() const { return read_; }
  void type(const std::string& text) {
#if defined(_WIN32)
    _write(ends_[1], text.data(), static_cast<unsigned>(text.size()));
#else
    [[maybe_unused]] const auto written = ::write(ends_[1], text.data(), text.size());
#endif
  }
  void close() {
    if (ends_[1] < 0) return;
#if defined(_WIN32)
    _close(ends_[1]);
#else
    ::close(ends_[1]);
#endif
    ends_[1] = -1;
  }

 private:
  int ends_[2] = {-1, -1};
  std::FILE* read_ = nullptr;
};

}  // namespace norvel::host
