// The Windows build's settings file, kept by the system's private-profile service.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace norvel {

class ProfileSettings final : public SettingsStore {
 public:
  explicit ProfileSettings(std::string file);

  // Plugins\TOLKA.ini under the working folder as it is now, as a full path. Handed a bare
  // relative name, the service would look in the Windows folder instead.
  static std::string inWorkingFolder();

  const std::string& file() const { return file_; }

  std::string read(const std::string& key, const std::string& fallback) override;
  // Creates the Plugins folder when it is missing (the service does not). False, with the
  // file untouched, when the key or value cannot be kept on one line or the service fails.
  bool write(const std::string& key, const std::string& value) override;

 private:
  std::string file_;
  std::string folder_;
};

}  // namespace norvel
