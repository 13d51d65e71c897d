// The Cabrillo header dialog of the Windows plug-in, drawn from template 101 in Stats.dll.
#pragma once

#include "platform/Platform.h"

namespace norvel {

class Win32HeaderDialog final : public HeaderDialog {
 public:
  bool edit(HeaderDialogFields& fields) override;
};

}  // namespace norvel
