// The settings store this build ships, for reading back what the plug-in wrote.
#pragma once

#if defined(_WIN32)
#include "platform/win32/ProfileSettings.h"
namespace norvel::testing {
using PlatformSettings = ProfileSettings;
}
#else
#include "platform/posix/IniSettings.h"
namespace norvel::testing {
using PlatformSettings = IniSettings;
}
#endif
