// The services the Windows plug-in uses inside the host's process.
#include "platform/NullServices.h"
#include "platform/win32/MessageBoxes.h"
#include "platform/win32/ProfileSettings.h"

namespace norvel {

Platform& hostPlatform() {
  static MessageBoxes messages;
  static ProfileSettings settings(ProfileSettings::inWorkingFolder());
  static NoDialog dialog;
  static Platform platform{settings, dialog, messages};
  return platform;
}

}  // namespace norvel
