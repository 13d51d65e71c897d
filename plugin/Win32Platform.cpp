// The services the Windows plug-in uses inside the host's process.
#include "platform/win32/MessageBoxes.h"
#include "platform/win32/ProfileSettings.h"
#include "platform/win32/Win32HeaderDialog.h"
#include "plugin/HostPlatform.h"
#include "report/StationSettings.h"

namespace norvel {

Platform& hostPlatform() {
  static MessageBoxes messages;
  static ProfileSettings settings(ProfileSettings::inWorkingFolder(station::kFileName), station::kSection);
  static Win32HeaderDialog dialog(headerDialogOffer());
  static Platform platform{settings, dialog, messages};
  return platform;
}

}  // namespace norvel
