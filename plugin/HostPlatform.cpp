#include "plugin/HostPlatform.h"

#include "report/HeaderSetup.h"
#include "report/StationSettings.h"

#if defined(_WIN32)
#include "platform/win32/MessageBoxes.h"
#include "platform/win32/ProfileSettings.h"
#include "platform/win32/Win32HeaderDialog.h"
#else
#include "platform/posix/IniSettings.h"
#include "platform/posix/StderrMessages.h"
#include "platform/posix/TerminalDialog.h"
#endif

namespace norvel {
namespace {

// Inside the host's process on Windows; natively, on the terminal and the INI layer.
#if defined(_WIN32)
using Messages = MessageBoxes;
using Settings = ProfileSettings;
using Dialog = Win32HeaderDialog;
#else
using Messages = StderrMessages;
using Settings = IniSettings;
using Dialog = TerminalDialog;
#endif

}  // namespace

HeaderDialogOffer headerDialogOffer() {
  return {kContestName, {kEntryCategories.begin(), kEntryCategories.end()}};
}

Platform& hostPlatform() {
  static Messages messages;
  static Settings settings(Settings::inWorkingFolder(station::kFileName), station::kSection);
  static Dialog dialog(headerDialogOffer());
  static Platform platform{settings, dialog, messages};
  return platform;
}

}  // namespace norvel
