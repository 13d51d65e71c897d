// The terminal a live run draws on: its size and its resizes, its keys one at a time, and
// the modes it had, put back however the program leaves. Natively only: on Windows there is
// no terminal to draw on (terminalSize says none) and the live run prints its plain lines.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace norvel::host {

struct TerminalSize {
  int rows = 0, columns = 0;
};

// The size of the terminal stream writes to; none for a pipe or a file, or on Windows.
std::optional<TerminalSize> terminalSize(std::FILE* stream);

// What the environment lets the program's layout use: colour unless NO_COLOR is set (to
// anything but nothing) or TERM is dumb; cursor motions unless TERM is dumb or unset.
struct TerminalAbilities {
  bool colour = false, cursor = false;
};
TerminalAbilities terminalAbilities();

// The program's own bytes, escape sequences and all, written whole and unfiltered: whatever
// came from outside must have been made visible (visibleText) before.
bool writeTerminal(std::FILE* stream, std::string_view bytes);

// The terminal of standard input and output, taken while this object lives. With keys, its
// input is read a key at a time without echo (Ctrl-C still interrupts), on a thread of its
// own that also tells of resizes. The modes it had, and the screen reset by resetBytes
// (fixed, at most 63 bytes), are put back at its end and whenever the program leaves or
// stops otherwise: an uncaught exception, a crash or quit signal, a suspension (Ctrl-Z;
// taken again, and told as a resize, when the program continues).
class TerminalSession {
 public:
  struct Handlers {
    std::function<void(std::string_view)> keys;  // unset: standard input is left alone
    std::function<void()> inputEnded;            // the terminal was closed
    std::function<void()> resized;               // or the program continued
  };
  TerminalSession(Handlers handlers, std::string_view resetBytes);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  struct Inside;

 private:
  std::unique_ptr<Inside> inside_;
};

}  // namespace norvel::host
