// What became of a log file that a logger writes as it goes: records appended after the
// old ones, or the file rewritten (or shrunk), seen through its complete records only.
// A look reads what grew since the last one (a bounded amount at a time), so a QSO added
// to a long log costs what the QSO's bytes cost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace norvel::host::follow {

enum class LogChange {
  kUnchanged,  // no complete record more or less (a record still being written waits)
  kAppended,   // the old text is unchanged at the start and records follow it
  kRewritten,  // anything else: rescore the whole log
  kMissing,    // the file went away (an editor's save); its last text is kept
  kNotAFile,   // a folder, a device or a pipe stands under the log's name; its last text is kept
};

// Finds where records end in a text that grows, as the ADIF reader reads it (field data is
// skipped by its length, so a comment that reads "<eor>" ends nothing), picking up where
// the last call stopped: a record that grows without its end is not read again.
class RecordEnds {
 public:
  // Reads on in text, which holds the text of the last call and maybe more; returns the
  // length up to and including the last end of record so far (0 before the first).
  std::size_t scan(std::string_view text);
  // The first bytes of the text are dropped: every position moves back by count.
  void dropFront(std::size_t count);
  // Starts on a text read whole: returns the length of its complete records (the line end
  // after them included) and is left to read on after them, as scan and dropFront of that
  // length leave it. What comes before the last place where a record certainly ended (an
  // end of record followed by the next tag) is not read: a long log costs its last record.
  std::size_t startOn(std::string_view text);

 private:
  enum class At { kText, kTag, kValue };
  At at_ = At::kText;
  std::size_t pos_ = 0;       // where to read on
  std::size_t tagStart_ = 0;  // of the tag being read (kTag)
  std::size_t close_ = 0;     // of the last tag read
  std::size_t valueEnd_ = 0;  // of the value being skipped (kValue)
  std::size_t valueSearch_ = 0;  // where its look for an end of record inside goes on
  std::size_t lastEnd_ = 0;
};

// The length of the text up to and including the last end of record (<EOR> in any case)
// and the line end after it.
std::size_t completeRecordsLength(std::string_view adif);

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

  // What identifies the file read and its contents' last change, for a look that needs
  // not read it.
  struct Stamp {
    std::uint64_t device = 0, file = 0;
    std::uint64_t size = 0;
    std::int64_t written = 0, changed = 0;  // modification and status change, finest unit
    bool sameFile(const Stamp& o) const { return device == o.device && file == o.file; }
  };

 private:
  enum class State { kNone, kReading, kMissing, kNotAFile };
  LogChange reportOnce(State state, LogChange change);
  LogChange readAll(class OpenLog& file);
  LogChange readOn(class OpenLog& file);
  LogChange takeCompleteRecords();

  std::filesystem::path path_;
  std::string text_;     // the complete records
  std::string pending_;  // read after them: a record still being written
  RecordEnds ends_;      // over pending_
  Stamp stamp_;          // of the file as last read
  std::size_t appendedFrom_ = 0;
  State state_ = State::kNone;
  bool more_ = false;
};

}  // namespace norvel::host::follow
