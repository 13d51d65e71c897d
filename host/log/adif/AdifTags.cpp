#include "host/log/adif/AdifTags.h"

#include <algorithm>
#include <limits>

namespace norvel::host {
namespace {

constexpr std::size_t kNowhere = std::string_view::npos;

std::uint64_t lengthOf(std::string_view digits) {
  constexpr std::uint64_t kTooLong = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t length = 0;
  for (const char d : digits) {
    if (length > (kTooLong - 9) / 10) return kTooLong;
    length = length * 10 + static_cast<std::uint64_t>(d - '0');
  }
  return length;
}

}  // namespace

std::size_t certainRecordEndAfter(std::string_view text, std::size_t from) {
  for (std::size_t p = text.find('<', from); p != kNowhere; p = text.find('<', p + 1)) {
    if (recordEndAt(text, p, true) == RecordEnd::kYes) return p + 5;
  }
  return text.size();
}

std::size_t lastCertainRecordEnd(std::string_view text) {
  for (std::size_t p = text.rfind('<'); p != kNowhere; p = p == 0 ? kNowhere : text.rfind('<', p - 1)) {
    if (recordEndAt(text, p, true) == RecordEnd::kYes) return p + 5;
  }
  return 0;
}

AdifTag AdifTags::anyTag(std::string_view text, std::size_t at) {
  AdifTag tag;
  tag.at = at;
  tag.next = at + 1;
  // A tag holds no '<': looking no further than the next one keeps a run of them linear.
  const std::size_t close = text.find_first_of("<>", at == unclosedAt_ ? closeSearchedTo_ : at + 1);
  if (close == kNowhere) {
    unclosedAt_ = at;
    closeSearchedTo_ = text.size();
    tag.close = kNowhere;
    return tag;
  }
  tag.close = close;
  if (text[close] == '<') {
    tag.kind = AdifTag::Kind::kReopened;
    return tag;
  }
  tag.inside = text.substr(at + 1, close - at - 1);
  tag.name = tag.inside.substr(0, tag.inside.find(':'));
  if (tag.name.empty() || !std::all_of(tag.name.begin(), tag.name.end(), isAdifNameChar)) {
    tag.kind = AdifTag::Kind::kNoName;
    return tag;
  }
  tag.next = close + 1;
  if (equalsIgnoringAsciiCase(tag.name, "EOR")) {
    tag.kind = AdifTag::Kind::kEndOfRecord;
  } else if (equalsIgnoringAsciiCase(tag.name, "EOH")) {
    tag.kind = AdifTag::Kind::kEndOfHeader;
  } else if (tag.name.size() == tag.inside.size()) {
    tag.kind = AdifTag::Kind::kNoLength;
  } else {
    return lengthTag(text, tag);
  }
  return tag;
}

// A tag with a length, and the value it announces.
AdifTag AdifTags::lengthTag(std::string_view text, AdifTag tag) {
  const std::string_view rest = tag.inside.substr(tag.name.size() + 1);
  tag.digits = rest.substr(0, rest.find(':'));  // a type letter may follow
  if (tag.digits.empty() || !std::all_of(tag.digits.begin(), tag.digits.end(), isAdifDigit)) {
    tag.kind = AdifTag::Kind::kBadLength;
    return tag;
  }
  tag.length = lengthOf(tag.digits);
  const std::size_t left = text.size() - tag.valueStart();
  // A length too long for its value takes in the records after it: a damaged tag. In a
  // file still being written a value past the end is one to come, unless it already takes
  // in the end of a record.
  if (tag.length > left && !growing_) {
    tag.kind = AdifTag::Kind::kTooLong;
    return tag;
  }
  const std::size_t inValue = tag.length < left ? static_cast<std::size_t>(tag.length) : left;
  const EndInValue end = endWithin(text, tag.valueStart(), inValue);
  if (end.at != kNowhere && end.decided) {
    tag.kind = AdifTag::Kind::kTakesInEnd;
    tag.recordEnd = end.at;
  } else if (tag.length > left) {
    tag.kind = AdifTag::Kind::kCut;
  } else {
    tag.kind = end.at == kNowhere ? AdifTag::Kind::kField : AdifTag::Kind::kUndecided;
    tag.next = tag.valueStart() + inValue;
  }
  return tag;
}

void AdifTags::dropFront(std::size_t count) {
  const auto back = [count](std::size_t& position) { position = position > count ? position - count : 0; };
  if (recordEnd_ != kNowhere) recordEnd_ = recordEnd_ < count ? kNowhere : recordEnd_ - count;
  if (unclosedAt_ != kNowhere) unclosedAt_ = unclosedAt_ < count ? kNowhere : unclosedAt_ - count;
  back(searchedTo_);
  back(closeSearchedTo_);
}

}  // namespace norvel::host
