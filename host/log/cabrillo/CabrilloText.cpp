/*
 * Cuts a file into numbered lines, each handed on as UTF-8 or with a refusal. The constructor
 * settles one encoding for the whole file: UTF-16 is decoded at once into whole_, while 8-bit text
 * stays as it is and next() converts it line by line. Offsets are counted in the file as stored,
 * not in the converted text. Of the two probes, startsAsCabrillo looks at raw bytes at the front,
 * and readsAsCabrillo runs a CabrilloText of its own over the lines.
 */
#include "host/log/cabrillo/CabrilloText.h"

#include <algorithm>
#include <cstdio>

#include "text/IniText.h"
#include "text/Text.h"
#include "text/XmlText.h"

namespace norvel::host {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Marks[] = {"\xFF\xFE", "\xFE\xFF"};

bool utf16Marked(std::string_view file) {
  return std::any_of(std::begin(kUtf16Marks), std::end(kUtf16Marks), [&](std::string_view m) { return file.starts_with(m); });
}

bool isUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const Utf8Char c = nextUtf8(text, at);
    // U+FFFD stands for bytes that do not decode, unless the text really holds that character,
    // written EF BF BD.
    if (c.code == 0xFFFD && text.substr(at, c.length) != "\xEF\xBF\xBD") return false;
    at += c.length;
  }
  return true;
}

// Windows-1252's characters at 0x80 to 0x9F; the five it leaves out stay C1 controls.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t windows1252(unsigned char byte) {
  // Outside 0x80 to 0x9F a byte is its own code point, as in Latin-1: 0xE9 gives U+00E9, while
  // 0x80 gives U+20AC through the table.
  return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

// A UTF-16 file's code units in a UTF-8 text: one a character, two past U+FFFF.
std::size_t utf16Units(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes (10xxxxxx) add nothing, so C3 A9 counts 1; a lead byte from 0xF0 up adds
    // a second unit for the surrogate pair, so F0 9F 98 80 counts 2.
    units += (byte & 0xC0) != 0x80 ? 1 : 0;
    units += byte >= 0xF0 ? 1 : 0;
  }
  return units;
}

std::string hexByte(unsigned byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::string codePoint(std::uint32_t code) {
  char text[12];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

}  // namespace

CabrilloText::CabrilloText(std::string_view file) : text_(file) {
  if (utf16Marked(file)) {
    encoding_ = Encoding::kUtf16;
    skipped_ = 2;
    if (auto decoded = ini::decodeFile(file)) {
      whole_ = std::move(decoded->text);
      // text_ now views this object's own whole_, so the object has to stay where it was built.
      text_ = whole_;
    } else {
      undecodable_ = true;
    }
    return;
  }
  if (file.starts_with(kUtf8Mark)) skipped_ = kUtf8Mark.size();
  text_ = file.substr(skipped_);
  // One sequence that is not UTF-8 turns the whole file into 8-bit text; plain ASCII passes as
  // UTF-8.
  if (!isUtf8(text_)) encoding_ = Encoding::kWindows1252;
}

bool CabrilloText::next(CabrilloLine& line) {
  line.refusal.clear();
  // Reports the failed decoding as a single refused line, then leaves the text empty so that the
  // following call returns false.
  if (undecodable_) {
    undecodable_ = false;
    text_ = {};
    line = {{}, 1, 0, "the file is marked as UTF-16 but holds bytes that are no UTF-16 text"};
    return true;
  }
  if (pos_ >= text_.size()) return false;
  // A loop, not find_first_of: that asks memchr of the two line ends at every byte.
  std::size_t end = pos_;
  while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
  // Without a line end at the end of the text this is one past its size, which the test at the top
  // accepts as finished.
  const std::size_t next = end + (text_.substr(end, 2) == "\r\n" ? 2 : 1);
  line.text = text_.substr(pos_, end - pos_);
  line.number = ++number_;
  // Must be taken before units_ moves on. In UTF-16, a first line of 4 characters with CR LF makes
  // 6 units, so the second starts at byte 2 + 2 * 6 = 14.
  line.byte = skipped_ + (encoding_ == Encoding::kUtf16 ? 2 * units_ : pos_);
  if (encoding_ == Encoding::kUtf16) units_ += utf16Units(line.text) + std::min(next, text_.size()) - end;
  pos_ = next;
  // Runs before the conversion so that a refusal names the byte as it stands in the file; a
  // refused line is left unconverted.
  refuseControls(line);
  if (encoding_ == Encoding::kWindows1252 && line.refusal.empty()) {
    line_.clear();
    for (const char c : line.text) appendUtf8(line_, windows1252(static_cast<unsigned char>(c)));
    line.text = line_;
  }
  return true;
}

// A terminal acts on C0, DEL and C1 alike, and no editor writes them into a log.
void CabrilloText::refuseControls(CabrilloLine& line) const {
  const std::string_view t = line.text;
  // Nearly every line is printable ASCII, which one plain look over its bytes tells.
  const auto printable = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x20 && byte < 0x7F) || c == '\t';
  };
  if (std::all_of(t.begin(), t.end(), printable)) return;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto byte = static_cast<unsigned char>(t[i]);
    if (byte == '\t') continue;
    if (encoding_ == Encoding::kWindows1252) {
      // The table maps the bytes it leaves undefined to themselves, which is how they are told
      // from real characters.
      const bool undefined = byte >= 0x80 && byte < 0xA0 && windows1252(byte) == byte;
      if (byte < 0x20 || byte == 0x7F || undefined) {
        line.refusal = "byte " + hexByte(byte) + " is not text";
        return;
      }
      continue;
    }
    // UTF-8 writes U+0080 to U+009F as C2 and a byte 80 to 9F, which the mask picks out: C2 85 is
    // refused as U+0085, C2 A0 passes. The second byte equals the code point.
    const bool c1 = byte == 0xC2 && i + 1 < t.size() && (static_cast<unsigned char>(t[i + 1]) & 0xE0) == 0x80;
    if (byte >= 0x20 && byte != 0x7F && !c1) continue;
    const std::uint32_t code = c1 ? static_cast<unsigned char>(t[i + 1]) : byte;
    if (encoding_ == Encoding::kUtf16) {
      line.refusal = codePoint(code) + " is not text";
    } else if (c1) {
      line.refusal = "bytes 0xC2 " + hexByte(code) + " (" + codePoint(code) + ") are not text";
    } else {
      line.refusal = "byte " + hexByte(byte) + " is not text";
    }
    return;
  }
}

bool startsAsCabrillo(std::string_view file) {
  constexpr std::string_view kStart = "START-OF-LOG:";
  // A look at the first line only: this is asked of every log, ADIF logs of millions of
  // records among them.
  std::string first;
  if (utf16Marked(file)) {
    const bool big = file[0] == '\xFE';
    // Takes no more units than the tag has characters, and leaves out an odd last byte.
    for (std::size_t i = 2; i + 1 < file.size() && first.size() < kStart.size(); i += 2) {
      const auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(file[at])); };
      const unsigned unit = big ? byte(i) << 8 | byte(i + 1) : byte(i + 1) << 8 | byte(i);
      if (first.empty() && unit < 0x80 && kBlanks.find(static_cast<char>(unit)) != std::string_view::npos) continue;
      if (unit >= 0x80) return false;
      first += static_cast<char>(unit);
    }
  } else {
    if (file.starts_with(kUtf8Mark)) file.remove_prefix(kUtf8Mark.size());
    const std::size_t filled = file.find_first_not_of(kBlanks);
    // A shorter file gives a shorter text, which then simply fails the comparison.
    if (filled != std::string_view::npos) first = file.substr(filled, kStart.size());
  }
  return equalsIgnoringAsciiCase(first, kStart);
}

bool readsAsCabrillo(std::string_view file) {
  CabrilloText text(file);
  CabrilloLine line;
  std::size_t tagLines = 0, others = 0;
  bool qso = false;
  while (text.next(line)) {
    if (!line.refusal.empty()) return false;
    const std::string_view filled = trimmed(line.text);
    if (filled.empty()) continue;
    std::string_view tag;
    if (isTagLine(filled, tag)) {
      ++tagLines;
      qso = qso || equalsIgnoringAsciiCase(tag, "QSO");
    } else {
      ++others;
    }
  }
  // A tie is not enough: three tag lines against three others is no log. X-QSO lines count as tag
  // lines but do not stand in for a QSO line.
  return qso && tagLines > others;
}

bool isTagLine(std::string_view line, std::string_view& tag) {
  const std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  // Set before the characters are checked, so tag means something only when the result is true.
  // The first colon decides: "SOAPBOX: at 12:00" gives SOAPBOX, while "QSO :" fails on its blank.
  tag = line.substr(0, colon);
  return std::all_of(tag.begin(), tag.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

}  // namespace norvel::host
