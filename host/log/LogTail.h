// What became of a log file that a logger writes as it goes: records appended after the
// old ones, or the file rewritten (or shrunk), seen through its complete records only.
// A look reads what grew since the last one (a bounded amount at a time), so a QSO added
// to a long log costs what the QSO's bytes cost.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/log/RecordEnds.h"
#include "host/os/OpenedFile.h"

namespace norvel::host::follow {

enum class LogChange {
  kUnchanged,  // no complete record more or less (a record still being written waits)
  kAppended,   // the old text is unchanged at the start and records follow it
  kRewritten,  // anything else: rescore the whole log
  kMissing,    // the file went away (an editor's save); its last text is kept
  kNotAFile,   // a folder, a device or a pipe stands under the log's name; its last text is kept
};

LogChange classifyChange(std::string_view before, std::string_view now);

class LogTail {
 public:
  // At most this much more of the file is read in one look; the rest in the next.
  static constexpr std::size_t kMostPerLook = std::size_t{8} << 20;

  explicit LogTail(std::filesystem::path path) : path_(std::move(path)) {}

  // Looks at the file again and says how its complete records changed since the last
  // look. A file that is missing or not a file is reported once; when it is back, it is
  // compared with the text it had before.
  LogChange refresh();

  const std::filesystem::path& path() const { return path_; }
  // The complete records as of the last refresh (header included).
  const std::string& text() const { return text_; }
  // After kAppended: where the new records start in text().
  std::size_t appendedFrom() const { return appendedFrom_; }
  bool missing() const { return state_ == State::kMissing; }
  bool notAFile() const { return state_ == State::kNotAFile; }
  // The file holds more than the last look read: look again without waiting.
  bool more() const { return more_; }

 private:
  enum class State { kNone, kReading, kMissing, kNotAFile };
  LogChange reportOnce(State state, LogChange change);
  LogChange readAll(const OpenedFile& file);
  LogChange readOn(const OpenedFile& file);
  LogChange takeCompleteRecords();

  std::filesystem::path path_;
  std::string text_;     // the complete records
  std::string pending_;  // read after them: a record still being written
  RecordEnds ends_;      // over pending_
  FileStamp stamp_;      // of the file as last read
  std::size_t appendedFrom_ = 0;
  State state_ = State::kNone;
  bool more_ = false;
};

}  // namespace norvel::host::follow
