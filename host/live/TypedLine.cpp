#include "host/live/TypedLine.h"

namespace norvel::host::follow {
namespace {

// A line longer than this is no call: its rest is dropped, as from a line read.
constexpr std::size_t kLongestLine = 200;

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

TypedLine::Entered TypedLine::feed(std::string_view keys) {
  Entered entered;
  for (const char c : keys) {
    const auto byte = static_cast<unsigned char>(c);
    if (escape_ == Escape::kStarted) {
      // ESC [ and ESC O start a sequence; ESC and another key (Alt-key) is that key dropped.
      escape_ = c == '[' || c == 'O' ? Escape::kSequence : Escape::kNone;
      continue;
    }
    if (escape_ == Escape::kSequence) {
      if (byte >= 0x40 && byte <= 0x7E) escape_ = Escape::kNone;
      continue;
    }
    switch (c) {
      case '\x1b': escape_ = Escape::kStarted; break;
      case '\r':
      case '\n':
        entered.lines.push_back(std::move(text_));
        text_.clear();
        break;
      case '\x04':
        if (text_.empty()) {
          entered.ended = true;
          return entered;
        }
        break;
      case '\x7f':
      case '\b': eraseCharacter(); break;
      case '\x15': text_.clear(); break;
      case '\x17': eraseWord(); break;
      default:
        // The bytes after a character's first at the limit still complete it.
        if (byte >= 0x20 && (text_.size() < kLongestLine || (continuationByte(c) && text_.size() < kLongestLine + 3)))
          text_ += c;
    }
  }
  return entered;
}

void TypedLine::eraseCharacter() {
  while (!text_.empty() && continuationByte(text_.back())) text_.pop_back();
  if (!text_.empty()) text_.pop_back();
}

void TypedLine::eraseWord() {
  while (!text_.empty() && text_.back() == ' ') text_.pop_back();
  while (!text_.empty() && text_.back() != ' ') text_.pop_back();
}

}  // namespace norvel::host::follow
