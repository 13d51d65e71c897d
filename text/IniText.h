// The plug-in's settings file as text, for the native settings layer that reads and writes
// it and for norvel-host, which reads what the plug-in kept: one reading of its bytes and
// of its lines, so that both see the same value.
//
// An editor may have saved the file as 8-bit text, UTF-8 behind a byte-order mark, or UTF-16
// of either byte order (Notepad's "Unicode"). The INI rules work on 8-bit text, so a file is
// decoded for them and encoded back as it came.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvel::ini {

enum class Encoding { Plain, Utf8Marked, Utf16Little, Utf16Big };

struct FileText {
  Encoding encoding = Encoding::Plain;
  std::string text;  // without its mark; UTF-16 as UTF-8, the native host's bytes
};

// Nothing for UTF-16 that does not decode (an odd byte, a lone surrogate): rewriting it
// could not give back the bytes it holds, so it is neither read nor written.
std::optional<FileText> decodeFile(std::string_view bytes);

// The file's bytes, mark included; decodeFile of them gives file back. Nothing when the
// encoding cannot hold the text (bytes that are not UTF-8, for a UTF-16 file).
std::optional<std::string> encodeFile(const FileText& file);

// The blanks a line may carry around its names and values.
inline constexpr std::string_view kLineBlanks = " \t";

enum class LineKind { Other, Heading, Entry };

// One line of the text as the Windows profile service reads it. A line ends at LF, CR LF or
// a CR alone: a bare CR inside a value must not carry what follows it into the value.
struct Line {
  std::size_t begin;  // first byte of the line
  std::size_t end;    // end of its content, before its line end
  std::size_t next;   // first byte of the following line
  LineKind kind = LineKind::Other;
  std::string_view name;   // a heading's section or an entry's key, blanks around it dropped
  std::string_view value;  // an entry's value, blanks around it dropped
};

std::vector<Line> lines(std::string_view text);

// The value of key in section; names match whatever their ASCII case. Only the first
// section of the name counts, and in it the first matching entry. Nothing when there is no
// such entry.
std::optional<std::string> findValue(std::string_view text, std::string_view section, std::string_view key);

}  // namespace norvel::ini
