#include "platform/ReplaceFile.h"

#include <windows.h>

#include <utility>

#include "platform/win32/FileMove.h"
#include "platform/win32/WidePaths.h"

// Names are spelt in the host's code page, as the callsign they come from. A writer opens
// its new file without sharing deletion, so that a sweep in another process cannot remove
// it while it is being written; a killed writer's handle closes with it.
namespace norvel {
namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
const std::intptr_t kClosed = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);

std::size_t nameStart(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? 0 : separator + 1;
}

bool overwriteInPlace(const std::wstring& from, const std::wstring& to) {
  const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE in = CreateFileW(from.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  const HANDLE out = CreateFileW(to.c_str(), GENERIC_WRITE, shareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
  bool copied = out != INVALID_HANDLE_VALUE;
  char block[64 * 1024];
  DWORD got = 0;
  while (copied && ReadFile(in, block, sizeof block, &got, nullptr) && got > 0) {
    DWORD put = 0;
    copied = WriteFile(out, block, got, &put, nullptr) && put == got;
  }
  copied = copied && SetEndOfFile(out) && FlushFileBuffers(out);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  CloseHandle(in);
  return copied;
}

}  // namespace

namespace wide {

bool moveOver(const std::wstring& from, const std::wstring& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD refusal = GetLastError();
  const bool overwritten =
      (refusal == ERROR_ACCESS_DENIED || refusal == ERROR_SHARING_VIOLATION) && overwriteInPlace(from, to);
  DeleteFileW(from.c_str());
  return overwritten;
}

}  // namespace wide

FileReplacement::FileReplacement(std::string target, const std::string& trialPrefix)
    : target_(std::move(target)), trial_(trialPrefix + std::to_string(GetCurrentProcessId())), handle_(kClosed) {
  const HANDLE file = CreateFileW(wide::fromCodePage(trial_).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

FileReplacement::~FileReplacement() { discard(); }

bool FileReplacement::isOpen() const { return handle_ != kClosed; }

bool FileReplacement::write(std::string_view bytes) {
  if (!isOpen() || failed_) return false;
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD put = 0;
    if (!WriteFile(handleOf(handle_), bytes.data(), chunk, &put, nullptr) || put == 0) {
      failed_ = true;
      return false;
    }
    bytes.remove_prefix(put);
  }
  return true;
}

bool FileReplacement::commit() {
  if (!isOpen() || failed_ || !FlushFileBuffers(handleOf(handle_))) {
    discard();
    return false;
  }
  CloseHandle(handleOf(handle_));
  handle_ = kClosed;
  return wide::moveOver(wide::fromCodePage(trial_), wide::fromCodePage(target_));
}

void FileReplacement::discard() {
  if (!isOpen()) return;
  CloseHandle(handleOf(handle_));
  handle_ = kClosed;
  DeleteFileW(wide::fromCodePage(trial_).c_str());
}

void removeStaleTrials(const std::string& trialPrefix) {
  const std::wstring prefix = wide::fromCodePage(trialPrefix);
  const std::wstring folder = prefix.substr(0, nameStart(prefix));
  const std::wstring start = prefix.substr(folder.size());
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((prefix + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // The pattern also matches short names; only the long name counts.
    const std::wstring name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && name.size() > start.size() &&
        CompareStringOrdinal(name.c_str(), static_cast<int>(start.size()), start.c_str(),
                             static_cast<int>(start.size()), TRUE) == CSTR_EQUAL) {
      DeleteFileW((folder + name).c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void removeStaleFile(const std::string& name) {
  const std::wstring path = wide::fromCodePage(name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) DeleteFileW(path.c_str());
}

}  // namespace norvel
