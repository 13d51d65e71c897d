// Texts from a log made fit for an XML document (the score chart, the scoreboard's document and
// page): a log's bytes are whatever the logger wrote, and one stray byte makes the whole
// document unreadable to a parser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace norvel {

// The code point of the UTF-8 sequence at text[at], and its length in bytes; a byte that begins
// no well-formed sequence (overlong, a surrogate, past U+10FFFF, cut short) reads as U+FFFD of
// length one, so that the next byte is read afresh.
struct Utf8Char {
  std::uint32_t code;
  std::size_t length;
};

inline Utf8Char nextUtf8(std::string_view text, std::size_t at) {
  constexpr Utf8Char kBad{0xFFFD, 1};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  std::uint32_t code = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return kBad;
  }
  if (text.size() - at < length) return kBad;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return kBad;
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kBad;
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
