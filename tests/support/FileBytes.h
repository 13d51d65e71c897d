// A whole file as bytes, for comparing what was written with what was expected; binary, so
// line ends are seen as they are on disk.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace norvel::testing {

// Empty when the file is missing or unreadable.
inline std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace norvel::testing
