#include "host/post/XmlText.h"

#include <cstdint>

namespace norvel::host::post {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed sequence at text[at], or 0 when it is not one; bad counts
// the bytes that make up its maximal invalid prefix (at least one).
std::size_t sequenceAt(std::string_view text, std::size_t at, std::size_t& bad, std::uint32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  bad = 1;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  code = lead & (0xFFu >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= text.size()) return 0;
    const unsigned char c = byte(at + i);
    const bool fits = i == 1 ? (c >= low && c <= high) : isContinuation(c);
    if (!fits) return 0;
    code = (code << 6) | (c & 0x3Fu);
    bad = i + 1;
  }
  return length;
}

bool xmlAllows(std::uint32_t code) {
  if (code < 0x20) return code == '\t' || code == '\n' || code == '\r';
  return code != 0xFFFE && code != 0xFFFF;
}

}  // namespace

std::string xmlText(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t at = 0; at < raw.size();) {
    std::size_t bad = 1;
    std::uint32_t code = 0;
    const std::size_t length = sequenceAt(raw, at, bad, code);
    if (length == 0) {
      out += kReplacement;
      at += bad;
      continue;
    }
    switch (code) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (xmlAllows(code)) out.append(raw, at, length);
    }
    at += length;
  }
  return out;
}

}  // namespace norvel::host::post
