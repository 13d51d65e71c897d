#include "platform/win32/SettingsLock.h"

#include <windows.h>

namespace norvel {

SettingsLock::SettingsLock(const std::wstring& lockFile, unsigned long waitMilliseconds) {
  HANDLE file = CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  handle_ = file;
  // Polled rather than waited on, so that the wait has a bound whatever the system does.
  const ULONGLONG deadline = GetTickCount64() + waitMilliseconds;
  for (;;) {
    OVERLAPPED at{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      locked_ = true;
      return;
    }
    if (GetTickCount64() >= deadline) break;
    Sleep(1);
  }
  busy_ = true;
}

SettingsLock::~SettingsLock() {
  if (!handle_) return;
  if (locked_) {
    OVERLAPPED at{};
    UnlockFileEx(handle_, 0, 1, 0, &at);
  }
  CloseHandle(handle_);
}

}  // namespace norvel
