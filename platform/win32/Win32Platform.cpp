// The services the Windows plug-in uses inside the host's process.
#include "platform/NullServices.h"
#include "platform/win32/MessageBoxes.h"
#include "platform/win32/Win32HeaderDialog.h"

namespace norvel {

Platform& hostPlatform() {
  static MessageBoxes messages;
  static NoSettings settings;
  static Win32HeaderDialog dialog;
  static Platform platform{settings, dialog, messages};
  return platform;
}

}  // namespace norvel
