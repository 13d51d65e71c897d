// Complete records and the kind of change between two looks at a log.
#include "host/follow/LogTail.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>

namespace norvel::host::follow {

namespace {

bool namedEor(std::string_view name) {
  return name.size() == 3 && std::toupper(static_cast<unsigned char>(name[0])) == 'E' &&
         std::toupper(static_cast<unsigned char>(name[1])) == 'O' &&
         std::toupper(static_cast<unsigned char>(name[2])) == 'R';
}

// The whole file, or nothing when it cannot be opened (gone, or in the middle of a rename).
std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::size_t completeRecordsLength(std::string_view adif) {
  std::size_t complete = 0;
  std::size_t at = 0;
  while ((at = adif.find('<', at)) != std::string_view::npos) {
    const std::size_t close = adif.find('>', at);
    if (close == std::string_view::npos) break;  // a tag still being written
    const std::string_view tag = adif.substr(at + 1, close - at - 1);
    const std::size_t colon = tag.find(':');
    std::size_t next = close + 1;
    if (colon == std::string_view::npos) {
      if (namedEor(tag)) {
        // The line end after the record belongs to it, so that appended text starts
        // with the next record.
        next = std::min(adif.find_first_not_of(" \t\r\n", next), adif.size());
        complete = next;
      }
    } else {
      // The data's length in bytes; a tag without a number in its place is text, not a tag.
      std::size_t length = 0;
      std::size_t digit = colon + 1;
      for (; digit < tag.size() && std::isdigit(static_cast<unsigned char>(tag[digit])); ++digit)
        length = length * 10 + static_cast<std::size_t>(tag[digit] - '0');
      if (digit == colon + 1) {
        at = at + 1;
        continue;
      }
      if (length > adif.size() - next) break;  // data still being written
      next += length;
    }
    at = next;
  }
  return complete;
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
