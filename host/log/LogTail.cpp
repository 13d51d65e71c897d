// Complete records and the kind of change between two looks at a log. A look opens the
// file once and takes what it needs from that handle: what kind of file it is, which file
// (a rename over the log is another one), and the bytes since the last look.
#include "host/log/LogTail.h"

#include <algorithm>
#include <limits>

#include "text/Text.h"

namespace norvel::host::follow {

namespace {

// The old text's last bytes, read again with what grew: a rewrite that moved them is seen.
constexpr std::size_t kOverlap = 4096;

}  // namespace

LogChange classifyChange(std::string_view before, std::string_view now) {
  if (now == before) return LogChange::kUnchanged;
  if (now.size() > before.size() && now.starts_with(before)) return LogChange::kAppended;
  return LogChange::kRewritten;
}

LogChange LogTail::reportOnce(State state, LogChange change) {
  more_ = false;
  if (state_ == state) return LogChange::kUnchanged;
  state_ = state;
  return change;
}

LogChange LogTail::refresh() {
  const OpenedFile file(path_);
  switch (file.kind()) {
    case OpenedFile::Kind::kMissing:
      return reportOnce(State::kMissing, LogChange::kMissing);
    case OpenedFile::Kind::kNotAFile:
      return reportOnce(State::kNotAFile, LogChange::kNotAFile);
    case OpenedFile::Kind::kBusy:
      return LogChange::kUnchanged;
    case OpenedFile::Kind::kFile:
      break;
  }
  const bool wasReading = state_ == State::kReading;
  state_ = State::kReading;
  const FileStamp now = file.stamp();
  const std::uint64_t read = text_.size() + pending_.size();
  if (!wasReading || !now.sameFile(stamp_) || now.size < read) return readAll(file);
  if (now.size == read && (now.written != stamp_.written || now.changed != stamp_.changed)) return readAll(file);
  return readOn(file);
}

LogChange LogTail::readAll(const OpenedFile& file) {
  stamp_ = file.stamp();
  more_ = false;
  std::string all;
  file.read(0, static_cast<std::size_t>(std::min<std::uint64_t>(stamp_.size, std::numeric_limits<std::size_t>::max())),
            all);
  const std::size_t complete = ends_.startOn(all);
  pending_ = all.substr(complete);
  all.resize(complete);
  LogChange change = classifyChange(text_, all);
  // A line end written after the last record is no record more.
  if (change == LogChange::kAppended && all.find_first_not_of(kBlanks, text_.size()) == std::string::npos)
    change = LogChange::kUnchanged;
  if (change == LogChange::kAppended) appendedFrom_ = text_.size();
  if (change == LogChange::kRewritten) appendedFrom_ = 0;
  text_ = std::move(all);
  return change;
}

LogChange LogTail::readOn(const OpenedFile& file) {
  const FileStamp now = file.stamp();
  const std::uint64_t read = text_.size() + pending_.size();
  // The last bytes read come again in front of what grew: if they moved, the file was
  // rewritten.
  const std::size_t overlap = static_cast<std::size_t>(std::min<std::uint64_t>(read, kOverlap));
  const std::size_t grown = static_cast<std::size_t>(std::min<std::uint64_t>(now.size - read, kMostPerLook));
  std::string bytes;
  file.read(read - overlap, overlap + grown, bytes);
  std::string old;
  const std::size_t fromPending = std::min(overlap, pending_.size());
  old.append(text_, text_.size() - (overlap - fromPending), overlap - fromPending);
  old.append(pending_, pending_.size() - fromPending, fromPending);
  if (bytes.size() < overlap || std::string_view(bytes).substr(0, overlap) != old) return readAll(file);
  stamp_ = now;
  pending_.append(bytes, overlap, std::string::npos);
  more_ = text_.size() + pending_.size() < now.size;
  return takeCompleteRecords();
}

LogChange LogTail::takeCompleteRecords() {
  const std::size_t complete = withLineEnd(pending_, ends_.scan(pending_));
  if (complete == 0) return LogChange::kUnchanged;
  appendedFrom_ = text_.size();
  text_.append(pending_, 0, complete);
  pending_.erase(0, complete);
  ends_.dropFront(complete);
  return LogChange::kAppended;
}

}  // namespace norvel::host::follow
