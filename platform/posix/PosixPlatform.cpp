// The services the native plug-in uses.
#include "platform/NullServices.h"
#include "platform/posix/StderrMessages.h"
#include "platform/posix/TerminalDialog.h"

namespace norvel {

Platform& hostPlatform() {
  static StderrMessages messages;
  static NoSettings settings;
  static TerminalDialog dialog;
  static Platform platform{settings, dialog, messages};
  return platform;
}

}  // namespace norvel
