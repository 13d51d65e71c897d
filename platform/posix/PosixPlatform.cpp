// The services the native plug-in uses.
#include "platform/NullServices.h"
#include "platform/posix/IniSettings.h"
#include "platform/posix/StderrMessages.h"

namespace norvel {

Platform& hostPlatform() {
  static StderrMessages messages;
  static IniSettings settings(IniSettings::inWorkingFolder());
  static NoDialog dialog;
  static Platform platform{settings, dialog, messages};
  return platform;
}

}  // namespace norvel
