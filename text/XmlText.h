// Texts from a log made fit for an XML document (the score chart, the scoreboard's document and
// page): a log's bytes are whatever the logger wrote, and one stray byte makes the whole
// document unreadable to a parser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace norvel {

// The code point of the UTF-8 sequence at text[at], and its length in bytes. What begins no
// well-formed sequence reads as U+FFFD, one for each maximal part of a sequence (a lead byte
// and the continuation bytes that could still follow it), as browsers and parsers count them.
struct Utf8Char {
  std::uint32_t code;
  std::size_t length;
};

inline Utf8Char nextUtf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  std::uint32_t code = 0;
  // The second byte's range rules out overlong forms, surrogates and what lies past U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {0xFFFD, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    const bool fits = at + i < text.size() && byte(at + i) >= (i == 1 ? low : 0x80) && byte(at + i) <= (i == 1 ? high : 0xBF);
    if (!fits) return {0xFFFD, i};
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  return {code, length};
}

// Characters an XML 1.0 document may hold at all.
inline constexpr bool xmlAllows(std::uint32_t code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// text as valid UTF-8 (each bad sequence U+FFFD) with what XML forbids left out and the five
// special characters escaped, for element content and quoted attribute values alike.
inline std::string xmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = nextUtf8(text, at);
    switch (c.code) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case 0xFFFD:
        out += "\xEF\xBF\xBD";
        break;
      default:
        if (xmlAllows(c.code)) out.append(text, at, c.length);
    }
    at += c.length;
  }
  return out;
}

}  // namespace norvel
