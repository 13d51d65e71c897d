#include "host/os/Console.h"

#include <algorithm>

#include "text/VisibleText.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace norvel::host {

namespace {

void writeShown(std::FILE* stream, std::string_view given, bool binary) {
  const std::string shown = visibleText(given, binary ? "\n\r" : "\n");
  std::string_view text = shown;
#if defined(_WIN32)
  std::string bytes;
  if (!binary) {
    bytes.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
      if (c == '\n') bytes += '\r';
      bytes += c;
    }
    text = bytes;
  }
#endif
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

bool writeConsole(std::FILE* stream, std::string_view given, bool binary) {
#if defined(_WIN32)
  _setmode(_fileno(stream), _O_BINARY);
#endif
  // A long output (a long log's findings) a piece at a time, whole lines each, so that its
  // shown form is never made whole beside it.
  constexpr std::size_t kPiece = 1 << 20;
  while (given.size() > kPiece) {
    const std::size_t end = std::min(given.find('\n', kPiece), given.size() - 1) + 1;
    writeShown(stream, given.substr(0, end), binary);
    given.remove_prefix(end);
  }
  writeShown(stream, given, binary);
  return std::fflush(stream) == 0;
}

bool isTerminal(std::FILE* stream) {
#if defined(_WIN32)
  return _isatty(_fileno(stream)) != 0;
#else
  return ::isatty(fileno(stream)) != 0;
#endif
}

}  // namespace norvel::host
