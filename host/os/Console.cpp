#include "host/os/Console.h"

#include "text/VisibleText.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace norvel::host {

bool writeConsole(std::FILE* stream, std::string_view given, bool binary) {
  const std::string shown = visibleText(given, binary ? "\n\r" : "\n");
  std::string_view text = shown;
#if defined(_WIN32)
  _setmode(_fileno(stream), _O_BINARY);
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
