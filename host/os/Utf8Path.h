// Paths travel through the host as UTF-8 text. On Windows a std::string path would be read
// in the ANSI code page, which cannot name every folder; these make the wide path there.
#pragma once

#include <filesystem>
#include <string>

namespace norvel::host {

inline std::filesystem::path utf8Path(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace norvel::host
