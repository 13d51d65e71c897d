// The call being typed on the live screen, edited from the keys a terminal sends when it
// does not edit the line itself: letters, Backspace, Ctrl-U, Ctrl-W; Enter hands the line
// over, Ctrl-D at an empty line ends the input; other keys (arrows, function keys) do
// nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norvel::host::follow {

class TypedLine {
 public:
  struct Entered {
    std::vector<std::string> lines;  // as Enter ended them
    bool ended = false;              // Ctrl-D at an empty line: what came after it is dropped
  };
  Entered feed(std::string_view keys);
  const std::string& text() const { return text_; }

 private:
  void eraseCharacter();
  void eraseWord();

  std::string text_;
  enum class Escape { kNone, kStarted, kSequence } escape_ = Escape::kNone;
};

}  // namespace norvel::host::follow
