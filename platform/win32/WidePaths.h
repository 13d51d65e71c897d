// Text and paths for the wide Win32 calls: the host's texts are in its code page, paths are
// wide throughout so that a folder the code page cannot spell is still reached.
#pragma once

#include <string>
#include <string_view>

namespace norvel::wide {

// The host's code-page text as UTF-16, and back; bytes the code page does not define go
// through as the system maps them.
std::wstring fromCodePage(std::string_view text);
std::string toCodePage(std::wstring_view text);

// The working folder as it is now, without a trailing separator.
std::wstring workingFolder();

// path (full) in the form the file calls accept at any length: as it is while it is short,
// with the long-path prefix once it nears the plain form's limit.
std::wstring forFileCalls(const std::wstring& path);

}  // namespace norvel::wide
