#include "platform/win32/MessageBoxes.h"

#include <windows.h>

namespace norvel {

void MessageBoxes::show(const std::string& text, const std::string& caption, MessageKind kind) {
  UINT style = MB_OK;
  if (kind == MessageKind::Information) style |= MB_ICONINFORMATION;
  if (kind == MessageKind::Error) style |= MB_ICONERROR;
  // The host calls from its user-interface thread, so its active window is this thread's.
  MessageBoxA(GetActiveWindow(), text.c_str(), caption.empty() ? nullptr : caption.c_str(), style);
}

}  // namespace norvel
