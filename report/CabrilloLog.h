// The Cabrillo header the operator edits.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace norvel {

// The dialog's fields as the report prints them, and the report file's base name.
struct CCabrilloLog : HeaderDialogFields {
  std::string fileBase;
};

}  // namespace norvel
