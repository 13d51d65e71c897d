// The Cabrillo header dialog of the Windows plug-in, drawn from template 101 in Stats.dll.
#pragma once

#include <utility>

#include "platform/Platform.h"

namespace norvel {

class Win32HeaderDialog final : public HeaderDialog {
 public:
  explicit Win32HeaderDialog(HeaderDialogOffer offer) : offer_(std::move(offer)) {}
  bool edit(HeaderDialogFields& fields) override;

 private:
  HeaderDialogOffer offer_;
};

}  // namespace norvel
