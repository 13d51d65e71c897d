/*
 * Walks a growing ADIF text from tag to tag to find how much of it is complete records; scan()
 * keeps its place between calls, and whoever cuts text off the front must tell dropFront(), so
 * that the place still fits.
 */
#include "host/log/RecordEnds.h"

#include <algorithm>

namespace norvel::host::follow {

std::size_t withLineEnd(std::string_view text, std::size_t end) {
  return end == 0 ? 0 : std::min(text.find_first_not_of(kBlanks, end), text.size());
}

std::size_t RecordEnds::scan(std::string_view text) {
  for (; (pos_ = text.find('<', pos_)) != std::string_view::npos;) {
    const AdifTag tag = tags_.read(text, pos_);
    // pos_ stays on this '<', so the next call reads the tag again with more text.
    if (tag.kind == AdifTag::Kind::kCut || tag.kind == AdifTag::Kind::kUndecided) return lastEnd_;
    if (tag.kind == AdifTag::Kind::kEndOfRecord) lastEnd_ = tag.next;
    pos_ = tag.next;
  }
  pos_ = text.size();
  return lastEnd_;
}

void RecordEnds::dropFront(std::size_t count) {
  const auto back = [count](std::size_t& position) { position = position > count ? position - count : 0; };
  back(pos_);
  back(lastEnd_);
  tags_.dropFront(count);
}

std::size_t RecordEnds::startOn(std::string_view text) {
  *this = RecordEnds();
  const std::size_t from = lastCertainRecordEnd(text);
  const std::size_t after = scan(text.substr(from));
  // scan() counted from from: with from 900 and after 60, complete is 960 plus the line end.
  const std::size_t complete = withLineEnd(text, after == 0 ? from : from + after);
  dropFront(complete - from);
  return complete;
}

std::size_t completeRecordsLength(std::string_view adif) { return RecordEnds().startOn(adif); }

}  // namespace norvel::host::follow
