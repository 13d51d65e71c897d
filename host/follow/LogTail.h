// What became of a log file that a logger writes as it goes: records appended after the
// old ones, or the file rewritten (or shrunk), seen through its complete records only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace norvel::host::follow {

enum class LogChange {
  kUnchanged,  // no complete record more or less (a record still being written waits)
  kAppended,   // the old text is unchanged at the start and records follow it
  kRewritten,  // anything else: rescore the whole log
  kMissing,    // the file went away (an editor's save); its last text is kept
};

// The length of the text up to and including the last end of record (<EOR> in any case)
// and the line end after it, as the ADIF reader finds it: field data is skipped by its
// length, so a comment that reads "<eor>" ends nothing.
std::size_t completeRecordsLength(std::string_view adif);

LogChange classifyChange(std::string_view before, std::string_view now);

class LogTail {
 public:
  explicit LogTail(std::filesystem::path path) : path_(std::move(path)) {}

  // Reads the file again and says how its complete records changed since the last look.
  // A file that is missing is reported once; when it is back, it is compared with the
  // text it had before.
  LogChange refresh();

  const std::filesystem::path& path() const { return path_; }
  // The complete records as of the last refresh (header included).
  const std::string& text() const { return text_; }
  // After kAppended: where the new records start in text().
  std::size_t appendedFrom() const { return appendedFrom_; }
  bool missing() const { return missing_; }

 private:
  std::filesystem::path path_;
  std::string text_;
  std::size_t appendedFrom_ = 0;
  bool missing_ = false;
};

}  // namespace norvel::host::follow
