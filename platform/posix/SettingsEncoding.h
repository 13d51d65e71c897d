// How an editor may have saved the settings file: 8-bit text, UTF-8 behind a byte-order
// mark, or UTF-16 of either byte order (Notepad's "Unicode"). The INI rules work on 8-bit
// text, so a file is decoded for them and encoded back as it came.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

}  // namespace norvel::ini
