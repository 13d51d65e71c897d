// The header dialog of the native build: the same fields as a form on the terminal.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <unistd.h>

#include "platform/Platform.h"

namespace norvel {

// Where the form reads the operator's lines and writes its prompts.
struct FormIo {
  std::function<std::optional<std::string>()> readLine;  // one line without its end; nothing at end of input
  std::function<void(std::string_view)> write;
};

// Goes through the fields in the dialog's order: Enter keeps a value, "-" empties it,
// ADDRESS and SOAPBOX take lines up to an empty one, CATEGORY also takes the number of a
// listed entry; then OK or Cancel. True on OK, with the edits in fields; false on Cancel
// or at end of input, with fields as they were.
bool runHeaderForm(HeaderDialogFields& fields, const HeaderDialogOffer& offer, const FormIo& io);

class TerminalDialog final : public HeaderDialog {
 public:
  explicit TerminalDialog(HeaderDialogOffer offer, int inputFd = STDIN_FILENO, int outputFd = STDERR_FILENO)
      : offer_(std::move(offer)), inputFd_(inputFd), outputFd_(outputFd) {}
  // When the input is no terminal (a pipe, a file, a service) nobody can answer: the
  // dialog counts as one that could not be shown.
  bool edit(HeaderDialogFields& fields) override;

 private:
  HeaderDialogOffer offer_;
  int inputFd_;
  int outputFd_;
};

}  // namespace norvel
