// The services the native plug-in uses.
#include "platform/posix/IniSettings.h"
#include "platform/posix/StderrMessages.h"
#include "platform/posix/TerminalDialog.h"
#include "plugin/HostPlatform.h"
#include "report/StationSettings.h"

namespace norvel {

Platform& hostPlatform() {
  static StderrMessages messages;
  static IniSettings settings(IniSettings::inWorkingFolder(station::kFileName), station::kSection);
  static TerminalDialog dialog(headerDialogOffer());
  static Platform platform{settings, dialog, messages};
  return platform;
}

}  // namespace norvel
