// Whole files read as bytes (the path in UTF-8): the log and the country file are small, and both readers
// count byte offsets, so no newline translation may happen on Windows.
#pragma once

#include <stdexcept>
#include <string>

namespace norvel::host {

struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The file's bytes; throws FileError naming the path and the reason.
std::string readWholeFile(const std::string& path);

}  // namespace norvel::host
