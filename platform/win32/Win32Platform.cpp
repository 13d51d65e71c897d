// The services the Windows plug-in uses inside the host's process.
#include "platform/NullServices.h"
#include "platform/win32/MessageBoxes.h"

namespace norvel {

Platform& hostPlatform() {
  static MessageBoxes messages;
  static NoSettings settings;
  static NoDialog dialog;
  static Platform platform{settings, dialog, messages};
  return platform;
}

}  // namespace norvel
