// The services the native plug-in uses.
#include "platform/posix/IniSettings.h"
#include "platform/posix/StderrMessages.h"
#include "platform/posix/TerminalDialog.h"

namespace norvel {

Platform& hostPlatform() {
  static StderrMessages messages;
  static IniSettings settings(IniSettings::inWorkingFolder());
  static TerminalDialog dialog;
  static Platform platform{settings, dialog, messages};
  return platform;
}

}  // namespace norvel
