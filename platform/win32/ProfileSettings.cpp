#include "platform/win32/ProfileSettings.h"

#include <windows.h>

#include <utility>

#include "platform/SettingsLine.h"

namespace norvel {

ProfileSettings::ProfileSettings(std::string file, std::string section)
    : file_(std::move(file)), section_(std::move(section)) {
  const std::size_t slash = file_.find_last_of("\\/");
  if (slash != std::string::npos) folder_ = file_.substr(0, slash);
}

std::string ProfileSettings::inWorkingFolder(std::string_view relativeName) {
  // The ANSI calls throughout, so the path stays in the code page the service uses.
  std::string folder(GetCurrentDirectoryA(0, nullptr), '\0');
  folder.resize(GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data()));
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder.append(relativeName);
}

std::string ProfileSettings::read(const std::string& key, const std::string& fallback) {
  std::string value(settings_line::kReadBufferSize, '\0');
  const DWORD length = GetPrivateProfileStringA(section_.c_str(), key.c_str(), fallback.c_str(), value.data(),
                                                static_cast<DWORD>(value.size()), file_.c_str());
  value.resize(length);
  return value;
}

bool ProfileSettings::write(const std::string& key, const std::string& value) {
  if (!settings_line::isPlainKey(key) || !settings_line::fitsOnOneLine(value)) return false;
  if (!folder_.empty()) CreateDirectoryA(folder_.c_str(), nullptr);  // already there is fine
  const std::string stored = settings_line::storedForm(value);
  return WritePrivateProfileStringA(section_.c_str(), key.c_str(), stored.c_str(), file_.c_str()) != FALSE;
}

}  // namespace norvel
