// A file written whole or not at all: under a name of its own beside its place, held while it
// is written, and renamed over whatever stood there once complete. A reader sees the old file
// or the new one, never a part; a write that fails, or a run that ends, leaves no part of it
// behind but what the next sweep of the folder removes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "host/os/HeldPath.h"

namespace norvel::host {

// Beside a file while it is written, followed by the process id and a number.
inline constexpr const char* kPartInfix = ".part-";

// start followed by this process's id and number: a name no other run makes.
std::string ownPartName(const std::string& start, int number);
// Removes what runs ended by a signal left in folder under names that start so (a live run's
// held files stay).
void sweepLeftovers(const std::filesystem::path& folder, std::string_view start);
// Removes every part file (NAME.part-PID-N) in folder that no live run holds.
void sweepParts(const std::filesystem::path& folder);

class FileReplacement {
 public:
  // Opens the part beside target. Throws FileError naming target and the reason.
  explicit FileReplacement(const std::filesystem::path& target);
  // Not committed: the part is removed and target stays as it was.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Throws FileError.
  void write(std::string_view bytes);
  // The part written out and renamed over target. Throws FileError.
  void commit();

 private:
  // false when part's name is taken; throws FileError when it cannot be made.
  bool openPart(const std::filesystem::path& part);
  bool writePart(std::string_view bytes);
  bool closePart();  // and its hold released

  std::filesystem::path target_, part_;
#if defined(_WIN32)
  std::ofstream out_;
#endif
  std::unique_ptr<HeldPath> hold_;
  std::uint64_t written_ = 0;
  bool committed_ = false;
};

// bytes as target's whole content, as FileReplacement writes it. Throws FileError.
void replaceFileWhole(const std::filesystem::path& target, std::string_view bytes);

}  // namespace norvel::host
