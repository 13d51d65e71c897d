// Services for a platform that has no settings file or dialog (yet): nothing is kept,
// and the dialog counts as one that could not be shown.
#pragma once

#include "platform/Platform.h"

namespace norvel {

class NoSettings final : public SettingsStore {
 public:
  std::string read(const std::string&, const std::string& fallback) override { return fallback; }
  bool write(const std::string&, const std::string&) override { return false; }
};

class NoDialog final : public HeaderDialog {
 public:
  bool edit(HeaderDialogFields&) override { return false; }
};

}  // namespace norvel
