// Texts from outside (a log's fields, a typed line, a file name) made safe to show on a
// terminal: a control character in them would move the cursor, retitle the window or write
// the clipboard. Only the program's own formatting may send such bytes.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "text/XmlText.h"

namespace norvel {

inline bool isControl(std::uint32_t code) { return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F); }

// text with each control character but tab (and those of kept) written as \xHH: C0, DEL and
// C1, the last told as UTF-8 first (U+009B is the bytes C2 9B), so that the letters of other
// scripts stay letters. A stray byte of 0x80 to 0x9F, which a terminal may take for C1, is
// shown alike; other bytes that are no UTF-8 (a Latin-1 log) stay as they are.
inline std::string visibleText(std::string_view text, std::string_view kept = {}) {
  std::string out;
  out.reserve(text.size());
  const auto hex = [&out](unsigned value) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", value);
    out += escaped;
  };
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = nextUtf8(text, at);
    if (c.code == 0xFFFD && text.substr(at, c.length) != "\xEF\xBF\xBD") {
      // Not well-formed: the bytes as the log wrote them, but those a terminal could read as C1.
      for (const char raw : text.substr(at, c.length)) {
        const auto byte = static_cast<unsigned char>(raw);
        if (byte >= 0x80 && byte <= 0x9F) {
          hex(byte);
        } else {
          out += raw;
        }
      }
    } else if (isControl(c.code) && c.code != '\t' && (c.code >= 0x80 || kept.find(static_cast<char>(c.code)) == kept.npos)) {
      hex(c.code);
    } else {
      out.append(text, at, c.length);
    }
    at += c.length;
  }
  return out;
}

}  // namespace norvel
