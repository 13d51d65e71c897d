#include "host/TextFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/Utf8Path.h"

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
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw FileError("cannot read " + path + ": " + std::strerror(errno));
  return std::move(bytes).str();
}

}  // namespace norvel::host
