#include "text/IniText.h"

#include <algorithm>
#include <cstdint>

#include "text/Text.h"

namespace norvel::ini {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool big) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  auto unit = [&](std::size_t i) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    return big ? (char32_t(first) << 8 | second) : (char32_t(second) << 8 | first);
  };
  std::string out;
  out.reserve(bytes.size());
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    char32_t c = unit(i);
    if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 == units) return std::nullopt;
      const char32_t low = unit(++i);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(out, c);
  }
  return out;
}

// Strict: only the shortest form of each character, no surrogates, nothing past U+10FFFF,
// so that every text accepted here comes back from utf16ToUtf8 byte for byte.
std::optional<std::u32string> utf8Characters(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t c = 0, least = 0;
    if (lead < 0x80) {
      length = 1, c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, c = lead & 0x07, least = 0x10000;
    } else {
      return std::nullopt;
    }
    if (text.size() - i < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out.push_back(c);
    i += length;
  }
  return out;
}

void appendUnit(std::string& out, char32_t unit, bool big) {
  const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  out.push_back(big ? high : low);
  out.push_back(big ? low : high);
}

std::optional<std::string> utf8ToUtf16(std::string_view text, bool big) {
  const auto characters = utf8Characters(text);
  if (!characters) return std::nullopt;
  std::string out;
  out.reserve(2 * characters->size() + 2);
  for (char32_t c : *characters) {
    if (c < 0x10000) {
      appendUnit(out, c, big);
    } else {
      appendUnit(out, 0xD800 + ((c - 0x10000) >> 10), big);
      appendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), big);
    }
  }
  return out;
}

}  // namespace

std::optional<FileText> decodeFile(std::string_view bytes) {
  if (startsWith(bytes, kUtf8Mark)) return FileText{Encoding::Utf8Marked, std::string(bytes.substr(kUtf8Mark.size()))};
  for (const bool big : {false, true}) {
    const std::string_view mark = big ? kUtf16BigMark : kUtf16LittleMark;
    if (!startsWith(bytes, mark)) continue;
    auto text = utf16ToUtf8(bytes.substr(mark.size()), big);
    if (!text) return std::nullopt;
    return FileText{big ? Encoding::Utf16Big : Encoding::Utf16Little, std::move(*text)};
  }
  return FileText{Encoding::Plain, std::string(bytes)};
}

std::optional<std::string> encodeFile(const FileText& file) {
  switch (file.encoding) {
    case Encoding::Plain:
      return file.text;
    case Encoding::Utf8Marked:
      return std::string(kUtf8Mark) + file.text;
    case Encoding::Utf16Little:
    case Encoding::Utf16Big: {
      const bool big = file.encoding == Encoding::Utf16Big;
      auto units = utf8ToUtf16(file.text, big);
      if (!units) return std::nullopt;
      return std::string(big ? kUtf16BigMark : kUtf16LittleMark) + *units;
    }
  }
  return std::nullopt;
}

namespace {

// The line from begin to end, its line end up to next, read as a heading, an entry or neither.
Line parsed(std::string_view text, std::size_t begin, std::size_t end, std::size_t next) {
  Line line{begin, end, next, LineKind::Other, {}, {}};
  const std::string_view t = trimmed(text.substr(line.begin, line.end - line.begin), kLineBlanks);
  if (t.empty() || t.front() == ';' || t.front() == '#') return line;
  if (t.front() == '[') {
    const std::size_t close = t.find(']');
    line.kind = LineKind::Heading;
    line.name = trimmed(t.substr(1, close == std::string_view::npos ? close : close - 1), kLineBlanks);
    return line;
  }
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return line;
  line.kind = LineKind::Entry;
  line.name = trimmed(t.substr(0, eq), kLineBlanks);
  line.value = trimmed(t.substr(eq + 1), kLineBlanks);
  return line;
}

}  // namespace

std::vector<Line> lines(std::string_view text) {
  std::vector<Line> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    std::size_t next = end == text.size() ? end : end + 1;
    if (end < text.size() && text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    out.push_back(parsed(text, at, end, next));
    at = next;
  }
  return out;
}

std::optional<std::string> findValue(std::string_view text, std::string_view section, std::string_view key) {
  bool inSection = false;
  for (const Line& line : lines(text)) {
    if (line.kind == LineKind::Heading) {
      // Only the first of two sections of the name counts, as on Windows.
      if (inSection) return std::nullopt;
      inSection = equalsIgnoringAsciiCase(line.name, section);
    }
    if (line.kind == LineKind::Entry && inSection && equalsIgnoringAsciiCase(line.name, key))
      return std::string(line.value);
  }
  return std::nullopt;
}

}  // namespace norvel::ini
