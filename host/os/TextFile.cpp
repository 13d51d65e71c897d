#include "host/os/TextFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <new>

#include "host/os/Utf8Path.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace norvel::host {

#if defined(_WIN32)
namespace {

// A read into memory needs room for the whole file as well: past this size, a view that
// cannot be made means the address space is too small for the log.
constexpr unsigned long long kReadable = 256ull << 20;

FileError tooLarge(const std::string& path) {
  if (sizeof(void*) == 4) {
    return FileError("cannot read " + path + ": the log is too large for the 32-bit program: use the native norvel-host");
  }
  return FileError("cannot read " + path + ": the log is too large to map into memory");
}

// A view of a whole regular file, or null where it has none (a folder, a pipe, an empty
// file) or the system cannot make one for a small file, which is then read instead.
const char* mapView(const std::string& path, std::size_t& size) {
  const std::wstring wide = utf8Path(path).wstring();
  const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER bytes{};
  const char* view = nullptr;
  if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &bytes) && bytes.QuadPart > 0) {
    const auto wanted = static_cast<unsigned long long>(bytes.QuadPart);
    if (wanted <= std::numeric_limits<std::size_t>::max()) {
      if (const HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
        view = static_cast<const char*>(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
        ::CloseHandle(mapping);  // the view keeps it open
      }
    }
    if (view) {
      size = static_cast<std::size_t>(wanted);
    } else if (wanted > kReadable) {
      ::CloseHandle(file);
      throw tooLarge(path);
    }
  }
  ::CloseHandle(file);
  return view;
}

}  // namespace
#endif

namespace {

// Why the path names nothing a run can read as a file, or nothing. A pipe is read: that is
// how a compressed log comes in.
std::optional<std::string> notAFile(const std::filesystem::path& where) {
#if defined(_WIN32)
  // NUL, CON and the like have no status of their own here.
  const HANDLE file = ::CreateFileW(where.wstring().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    const DWORD type = ::GetFileType(file);
    ::CloseHandle(file);
    if (type == FILE_TYPE_CHAR) return "it is a device, not a file";
  }
#endif
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(where, error);
  if (error) return std::nullopt;  // opening it says what is wrong
  switch (status.type()) {
    case std::filesystem::file_type::directory: return "it is a folder";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block: return "it is a device, not a file";
    case std::filesystem::file_type::socket: return "it is a socket, not a file";
    default: return std::nullopt;
  }
}

std::string readBounded(std::ifstream& in, const std::string& path, std::size_t most) {
  std::string bytes;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    const auto got = static_cast<std::size_t>(in.gcount());
    if (bytes.size() + got > most) {
      throw FileError("cannot read " + path + ": it brings more than " + std::to_string(most >> 20) +
                      " MB, more than a log of this program can be");
    }
    bytes.append(chunk, got);
  }
  return bytes;
}

}  // namespace

std::string readWholeFile(const std::string& path, std::size_t most) {
  const std::filesystem::path where = utf8Path(path);
  if (const auto why = notAFile(where)) throw FileError("cannot read " + path + ": " + *why);
  std::ifstream in(where, std::ios::binary);
  if (!in) throw FileError("cannot open " + path + ": " + std::strerror(errno));
  try {
    // Read straight into a string of the file's size: a log of a million QSOs is 200 MB, and
    // a copy through a string stream would hold it twice. Whatever has no size (a pipe) is
    // read as it comes, up to most.
    std::error_code noSize;
    const auto size = std::filesystem::file_size(where, noSize);
    std::string bytes;
    if (!noSize) {
      bytes.resize(static_cast<std::size_t>(size));
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      bytes.resize(static_cast<std::size_t>(in.gcount()));
      if (!in.eof()) in.peek();  // a file that grew meanwhile: take the rest as well
      if (in.good()) bytes += readBounded(in, path, most);
    } else {
      bytes = readBounded(in, path, most);
    }
    if (in.bad()) throw FileError("cannot read " + path + ": " + std::strerror(errno));
    return bytes;
  } catch (const std::bad_alloc&) {
    throw FileError("not enough memory to read " + path);
  } catch (const std::length_error&) {
    throw FileError("not enough memory to read " + path);
  }
}

FileBytes::FileBytes(const std::string& path) {
#if !defined(_WIN32)
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    size_ = static_cast<std::size_t>(info.st_size);
    // Its pages come in as the reader reaches them (on a thread of its own for a long log),
    // not all before the first byte is read.
    void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (at != MAP_FAILED) {
      ::madvise(at, size_, MADV_SEQUENTIAL);
      mapped_ = static_cast<const char*>(at);
    }
  }
  if (fd >= 0) ::close(fd);
#else
  mapped_ = mapView(path, size_);
#endif
  if (mapped_) return;
  // A folder, a pipe, an empty file, or no mapping: read, with readWholeFile's errors.
  read_ = readWholeFile(path);
}

FileBytes::~FileBytes() {
#if defined(_WIN32)
  if (mapped_) ::UnmapViewOfFile(mapped_);
#else
  if (mapped_) ::munmap(const_cast<char*>(mapped_), size_);
#endif
}

std::uint64_t fileFingerprint(std::string_view bytes) {
  constexpr std::uint64_t kMix = 0xFF51AFD7ED558CCDull;
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    h = (h ^ word) * kMix;
    h ^= h >> 31;
  }
  for (; at < bytes.size(); ++at) h = (h ^ static_cast<unsigned char>(bytes[at])) * kMix;
  return h ^ (h >> 29);
}

void writeWholeFile(const std::string& path, std::string_view bytes, const std::string& what) {
  std::ofstream file(utf8Path(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) throw FileError("cannot write " + what + " " + path);
}

}  // namespace norvel::host
