// ADIF's tag grammar, the one way the host reads <NAME:LENGTH[:TYPE]>value, <EOR> and <EOH>:
// the reader reads a whole log or a piece of one by it, and the follower a log the logger is
// still writing, look after look. A value is as long as its tag says, unless it would take
// in an end of record: an <EOR> followed by the next tag (in a finished text, or by nothing
// but blanks), which no value of a real log holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/Text.h"

namespace norvel::host {

// ASCII only, whatever the locale.
inline bool isAdifNameChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
}

inline bool isAdifDigit(char ch) { return ch >= '0' && ch <= '9'; }

// kNotYet: only what a growing text holds next can tell.
enum class RecordEnd { kYes, kNo, kNotYet };

// Whether the text at p is an <EOR> (in any case) that ends a record.
inline RecordEnd recordEndAt(std::string_view text, std::size_t p, bool growing) {
  constexpr std::string_view kEor = "<EOR>";
  const std::string_view have = text.substr(p, kEor.size());
  if (!equalsIgnoringAsciiCase(have, kEor.substr(0, have.size()))) return RecordEnd::kNo;
  const RecordEnd atTheEnd = growing ? RecordEnd::kNotYet : RecordEnd::kNo;
  if (have.size() < kEor.size()) return atTheEnd;
  const std::size_t next = text.find_first_not_of(kBlanks, p + kEor.size());
  if (next == std::string_view::npos) return growing ? RecordEnd::kNotYet : RecordEnd::kYes;
  if (text[next] != '<') return RecordEnd::kNo;
  if (next + 1 == text.size()) return atTheEnd;
  return isAdifNameChar(text[next + 1]) ? RecordEnd::kYes : RecordEnd::kNo;
}

// Every reading of a text ends a record just after an <EOR> followed by the next tag: read
// as a tag it is one, and a value that takes it in is a damaged length, read on after its
// own tag until the <EOR> is read as one. Reading can start afresh there.
// The first such place after from, or text.size().
std::size_t certainRecordEndAfter(std::string_view text, std::size_t from);
// The last such place, 0 without one.
std::size_t lastCertainRecordEnd(std::string_view text);

// One tag as the grammar reads it from its '<'.
struct AdifTag {
  enum class Kind : std::uint8_t {
    kField,        // <NAME:LENGTH[:TYPE]> and its value, all there
    kUndecided,    // a field whose value holds an <EOR> that what is written next may make an end
    kEndOfRecord,  // <EOR>
    kEndOfHeader,  // <EOH>
    kNoLength,     // <NAME>
    kBadLength,    // <NAME:...> without a length in digits
    kReopened,     // a '<' comes before the '>': this '<' is text
    kNoName,       // what stands between '<' and '>' is no name: the '<' is text
    kTooLong,      // a length past the end of a finished text
    kTakesInEnd,   // a value that would take in the end of a record
    kCut,          // the text ends inside the tag or its value
  };
  Kind kind = Kind::kCut;
  std::size_t at = 0;     // its '<'
  std::size_t close = 0;  // its '>' (kReopened: the '<' after it; kCut: none, or after a length)
  std::string_view name, inside, digits;  // as written; inside is all between '<' and '>'
  // As written; one past what any text can hold is as good as the exact figure.
  std::uint64_t length = 0;
  std::size_t recordEnd = 0;  // kTakesInEnd: where the <EOR> it takes in begins
  std::size_t next = 0;       // where reading goes on: after the value, after the tag, or after the '<'

  std::size_t valueStart() const { return close + 1; }
};

// Reads tag after tag of one text, a growing one look after look: what it has looked
// through once (a value's bytes, an open tag) it does not look through again.
class AdifTags {
 public:
  explicit AdifTags(bool growing) : growing_(growing) {}

  // The tag whose '<' is at `at`.
  AdifTag read(std::string_view text, std::size_t at) {
    AdifTag tag;
    if (at != unclosedAt_ && (plainField(text, at, tag) || reopened(text, at, tag) || endOfRecord(text, at, tag))) {
      return tag;
    }
    return anyTag(text, at);
  }
  // The text's first count bytes are gone: every position moves back by count.
  void dropFront(std::size_t count);

 private:
  static constexpr std::size_t kNowhere = std::string_view::npos;
  struct EndInValue {
    std::size_t at = kNowhere;  // kNowhere: none
    bool decided = true;        // false: an <EOR> the text does not tell of yet
  };

  // The common tag in one pass: <NAME:LENGTH> with a value that is all there and ends no
  // record. Anything else is left to anyTag.
  bool plainField(std::string_view text, std::size_t at, AdifTag& tag) {
    std::size_t p = at + 1;
    while (p < text.size() && isAdifNameChar(text[p])) ++p;
    if (p == at + 1 || p >= text.size() || text[p] != ':') return false;
    const std::string_view name = text.substr(at + 1, p - at - 1);
    if (equalsIgnoringAsciiCase(name, "EOR") || equalsIgnoringAsciiCase(name, "EOH")) return false;
    constexpr std::size_t kLongestLength = 9;  // digits: beyond them, anyTag judges
    const std::size_t digitsAt = ++p;
    std::size_t length = 0;
    for (; p < text.size() && isAdifDigit(text[p]) && p - digitsAt < kLongestLength; ++p) {
      length = length * 10 + static_cast<std::size_t>(text[p] - '0');
    }
    if (p == digitsAt || p >= text.size() || text[p] != '>') return false;
    const std::size_t valueStart = p + 1;
    if (length > text.size() - valueStart || endWithin(text, valueStart, length).at != kNowhere) return false;
    tag.kind = AdifTag::Kind::kField;
    tag.at = at;
    tag.close = p;
    tag.name = name;
    tag.digits = text.substr(digitsAt, p - digitsAt);
    tag.length = length;
    tag.next = valueStart + length;
    return true;
  }

  // <EOR> as most logs write it, in one look.
  static bool endOfRecord(std::string_view text, std::size_t at, AdifTag& tag) {
    if (!equalsIgnoringAsciiCase(text.substr(at + 1, 4), "EOR>")) return false;
    tag.kind = AdifTag::Kind::kEndOfRecord;
    tag.at = at;
    tag.close = at + 4;
    tag.name = text.substr(at + 1, 3);
    tag.inside = tag.name;
    tag.next = at + 5;
    return true;
  }

  // "<<": a damaged log can hold millions of them.
  static bool reopened(std::string_view text, std::size_t at, AdifTag& tag) {
    if (at + 1 >= text.size() || text[at + 1] != '<') return false;
    tag.kind = AdifTag::Kind::kReopened;
    tag.at = at;
    tag.close = at + 1;
    tag.next = at + 1;
    return true;
  }

  AdifTag anyTag(std::string_view text, std::size_t at);
  AdifTag lengthTag(std::string_view text, AdifTag tag);

  // The first <EOR> in [from, from + length) that ends a record or may yet. The values
  // asked about start further on each time, so the text is looked through once in all.
  EndInValue endWithin(std::string_view text, std::size_t from, std::size_t length) {
    if (recordEnd_ != kNowhere && recordEnd_ < from) recordEnd_ = kNowhere;
    if (recordEnd_ == kNowhere) return search(text, from, from + length);
    return recordEnd_ < from + length ? EndInValue{recordEnd_} : EndInValue{};
  }
  EndInValue search(std::string_view text, std::size_t from, std::size_t end) {
    for (std::size_t p = from > searchedTo_ ? from : searchedTo_; p < end; ++p) {
      const void* open = std::memchr(text.data() + p, '<', end - p);
      if (!open) break;
      p = static_cast<std::size_t>(static_cast<const char*>(open) - text.data());
      const RecordEnd ends = recordEndAt(text, p, growing_);
      if (ends == RecordEnd::kNo) continue;
      if (ends == RecordEnd::kNotYet) {
        // Asked again once more is written.
        searchedTo_ = p;
        return {p, false};
      }
      recordEnd_ = p;
      searchedTo_ = p + 1;
      return {p, true};
    }
    if (end > searchedTo_) searchedTo_ = end;
    return {};
  }

  bool growing_;
  // The search so far: the text before searchedTo_ holds no end of record after recordEnd_
  // (kNowhere: none found yet).
  std::size_t recordEnd_ = kNowhere;
  std::size_t searchedTo_ = 0;
  // A tag the text ended in before its '>': where the look for it goes on.
  std::size_t unclosedAt_ = kNowhere;
  std::size_t closeSearchedTo_ = 0;
};

}  // namespace norvel::host
