// Complete records and the kind of change between two looks at a log.
#include "host/follow/LogTail.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "host/adif/AdifReader.h"

namespace norvel::host::follow {

namespace {

// The whole file, or nothing when it cannot be opened (gone, or in the middle of a rename).
std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::size_t completeRecordsLength(std::string_view adif) {
  const std::size_t end = readAdif(adif, {.growing = true}, [](const AdifRecordView&) {}).recordsEnd;
  if (end == 0) return 0;
  // The line end after the record belongs to it, so that appended text starts with the
  // next record.
  return std::min(adif.find_first_not_of(" \t\r\n", end), adif.size());
}

LogChange classifyChange(std::string_view before, std::string_view now) {
  if (now == before) return LogChange::kUnchanged;
  if (now.size() > before.size() && now.starts_with(before)) return LogChange::kAppended;
  return LogChange::kRewritten;
}

LogChange LogTail::refresh() {
  const std::optional<std::string> contents = readFile(path_);
  if (!contents) {
    const bool wasThere = !missing_;
    missing_ = true;
    return wasThere ? LogChange::kMissing : LogChange::kUnchanged;
  }
  missing_ = false;
  std::string complete = contents->substr(0, completeRecordsLength(*contents));
  LogChange change = classifyChange(text_, complete);
  // A line end written after the last record is no record more.
  if (change == LogChange::kAppended && complete.find_first_not_of(" \t\r\n", text_.size()) == std::string::npos) {
    text_ = std::move(complete);
    return LogChange::kUnchanged;
  }
  if (change == LogChange::kAppended) appendedFrom_ = text_.size();
  if (change == LogChange::kRewritten) appendedFrom_ = 0;
  if (change != LogChange::kUnchanged) text_ = std::move(complete);
  return change;
}

}  // namespace norvel::host::follow
