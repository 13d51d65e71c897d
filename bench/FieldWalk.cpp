#include "bench/FieldWalk.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace norvel::bench {
namespace {

// The whole file mapped and read ahead at once, in order, by a mapping of the benchmark's
// own: the floor stays put whatever the host's reader becomes.
class MappedFile {
 public:
  explicit MappedFile(const char* path) {
#if defined(_WIN32)
    const HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file, &size) && size.QuadPart > 0) {
      if (const HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
        data_ = static_cast<const char*>(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
        if (data_) size_ = static_cast<std::size_t>(size.QuadPart);
        ::CloseHandle(mapping);
      }
    }
    ::CloseHandle(file);
#else
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_size > 0) {
      void* at = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (at != MAP_FAILED) {
        ::madvise(at, static_cast<std::size_t>(info.st_size), MADV_SEQUENTIAL);
        data_ = static_cast<const char*>(at);
        size_ = static_cast<std::size_t>(info.st_size);
      }
    }
    if (fd >= 0) ::close(fd);
#endif
  }
  ~MappedFile() {
#if defined(_WIN32)
    if (data_) ::UnmapViewOfFile(data_);
#else
    if (data_) ::munmap(const_cast<char*>(data_), size_);
#endif
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::string_view text() const { return {data_, size_}; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

struct Walked {
  std::uint64_t fields = 0, sum = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// <NAME:LENGTH[:TYPE]>value, and the tags without a length (<EOH>, <EOR>) passed over.
Walked walk(std::string_view text) {
  Walked w;
  const char* p = text.data();
  const char* const end = p + text.size();
  while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)))) != nullptr) {
    const char* name = ++p;
    while (p < end && *p != ':' && *p != '>') ++p;
    if (p == end) break;
    const std::size_t nameLength = static_cast<std::size_t>(p - name);
    if (*p == '>') {
      ++p;
      continue;
    }
    std::size_t length = 0;
    for (++p; p < end && isDigit(*p); ++p) length = length * 10 + static_cast<std::size_t>(*p - '0');
    while (p < end && *p != '>') ++p;  // a type letter
    if (p == end) break;
    ++p;
    if (length > static_cast<std::size_t>(end - p)) break;
    std::uint64_t sum = nameLength;
    for (std::size_t i = 0; i < length; ++i) sum += static_cast<unsigned char>(p[i]);
    w.sum += sum;
    ++w.fields;
    p += length;
  }
  return w;
}

}  // namespace

int walkFieldsMain(int argc, char** argv) {
  if (argc < 3) return 2;
  const MappedFile file(argv[2]);
  const Walked w = walk(file.text());
  std::printf("%llu fields, sum %llu\n", static_cast<unsigned long long>(w.fields),
              static_cast<unsigned long long>(w.sum));
  if (w.fields == 0) std::fprintf(stderr, "%s: no field read\n", argv[2]);
  return w.fields > 0 ? 0 : 1;
}

}  // namespace norvel::bench
