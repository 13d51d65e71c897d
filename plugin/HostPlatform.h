// The platform services the plug-in runs with, set up for this contest's settings file and
// header dialog.
#pragma once

#include "platform/Platform.h"

namespace norvel {

// The services of the platform this module was built for, alive for the whole process.
Platform& hostPlatform();

// What the header dialog offers: the contest as its title, and the entry categories.
HeaderDialogOffer headerDialogOffer();

}  // namespace norvel
