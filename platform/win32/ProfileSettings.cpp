#include "platform/win32/ProfileSettings.h"

#include <windows.h>

#include <atomic>
#include <optional>
#include <utility>

#include "platform/SettingsLine.h"
#include "platform/win32/FileMove.h"
#include "platform/win32/SettingsLock.h"
#include "platform/win32/WidePaths.h"

namespace norvel {
namespace {

using wide::fromCodePage;
using wide::toCodePage;

// Beside a file that is replaced: its next content, until it is whole and takes the name.
constexpr const wchar_t* kTrialSuffix = L".new";

// The service keeps a file's contents between calls and looks again only when the file's
// write time moved, which a second writer within one tick of the clock does not do.
void dropServiceCache(const std::wstring& file) { WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str()); }

// A whole-file list of the service (section names, a section's lines): NULs between the
// items, two at the end; the buffer grows until the list fits.
template <class Fill>
std::wstring serviceList(Fill fill) {
  std::wstring list(4096, L'\0');
  for (;;) {
    const DWORD length = fill(list.data(), static_cast<DWORD>(list.size()));
    if (length + 2 < list.size()) {
      list.resize(length);
      return list;
    }
    list.resize(list.size() * 4);
  }
}

bool sameName(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                      static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool hasSection(const std::wstring& file, const std::wstring& section) {
  const std::wstring names = serviceList(
      [&](wchar_t* buffer, DWORD size) { return GetPrivateProfileSectionNamesW(buffer, size, file.c_str()); });
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = names.find(L'\0', at);
    const std::size_t stop = end == std::wstring::npos ? names.size() : end;
    if (sameName(std::wstring_view(names).substr(at, stop - at), section)) return true;
    at = stop + 1;
  }
  return false;
}

// Whole files of a few kilobytes by hand: CopyFileW costs several times as much here.
std::optional<std::string> readBytes(const std::wstring& from) {
  HANDLE in = CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char block[16384];
  DWORD got = 0;
  bool read = true;
  while ((read = ReadFile(in, block, sizeof block, &got, nullptr) != FALSE) && got != 0) bytes.append(block, got);
  CloseHandle(in);
  if (!read) return std::nullopt;
  return bytes;
}

bool copyBytes(const std::wstring& from, const std::wstring& to) {
  const std::optional<std::string> bytes = readBytes(from);
  if (!bytes) return false;
  HANDLE out = CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole = WriteFile(out, bytes->data(), static_cast<DWORD>(bytes->size()), &written, nullptr) &&
                     written == bytes->size();
  CloseHandle(out);
  if (!whole) DeleteFileW(to.c_str());
  return whole;
}

// What the service wrote, on the disk before it takes the file's name.
bool flushToDisk(const std::wstring& file) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool flushed = FlushFileBuffers(handle) != FALSE;
  CloseHandle(handle);
  return flushed;
}

// to becomes a copy of from in one step: a reader sees the old file or the new one.
bool replaceWithCopy(const std::wstring& from, const std::wstring& to) {
  const std::wstring trial = to + kTrialSuffix;
  if (!copyBytes(from, trial)) return false;
  if (!flushToDisk(trial)) {
    DeleteFileW(trial.c_str());
    return false;
  }
  return wide::moveOver(trial, to);
}

std::wstring standInName() {
  static std::atomic<unsigned> count{0};
  std::wstring folder(MAX_PATH + 1, L'\0');
  folder.resize(GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()));
  return folder + L"settings-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(count++) + L".ini";
}

}  // namespace

ProfileSettings::ProfileSettings(std::filesystem::path file, std::string section, unsigned long lockWaitMilliseconds)
    : path_(std::move(file)), lockWait_(lockWaitMilliseconds), section_(fromCodePage(section)) {
  const std::wstring plain = path_.wstring();
  file_ = wide::forFileCalls(plain);
  const std::size_t slash = file_.find_last_of(L"\\/");
  if (slash != std::wstring::npos) folder_ = file_.substr(0, slash);
  goodCopy_ = file_ + std::wstring(kGoodCopySuffix);
  lockFile_ = file_ + std::wstring(kLockSuffix);
  draftFile_ = file_ + kTrialSuffix;
  // The service takes no path past MAX_PATH, long form or not: where the file or its draft
  // would need one, the service is handed a copy of the file in the temporary folder,
  // refreshed whenever the file changes, which is also what a save changes and puts back.
  const std::wstring draft = plain + kTrialSuffix;
  service_ = draft.size() < MAX_PATH ? plain : standInName();
  serviceDraft_ = standsIn() ? service_ : draft;
}

ProfileSettings::~ProfileSettings() {
  if (standsIn()) DeleteFileW(service_.c_str());
}

bool ProfileSettings::standsIn() const { return service_ != path_.wstring(); }

std::filesystem::path ProfileSettings::inWorkingFolder(std::string_view relativeName) {
  return std::filesystem::path(wide::workingFolder() + L"\\" + fromCodePage(relativeName));
}

ProfileSettings::Stamp ProfileSettings::stampNow() const {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(file_.c_str(), GetFileExInfoStandard, &data)) return {};
  return {true,
          (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
              data.ftLastWriteTime.dwLowDateTime,
          (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
          (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
}

void ProfileSettings::pullIntoService() {
  if (standsIn()) {
    if (!copyBytes(file_, service_)) DeleteFileW(service_.c_str());
  }
  dropServiceCache(service_);
}

// The service rewrites the file it is handed in place, a line at a time, so that a kill in
// the middle would leave it cut short: a save hands it a copy of the file instead, which
// then takes the file's name in one step. The stand-in is such a copy already.
bool ProfileSettings::prepareDraft() {
  if (standsIn()) return true;
  DeleteFileW(draftFile_.c_str());  // what an earlier save failed to put in place
  const Stamp now = stampNow();
  const bool drafted = !now.exists || (!now.directory && copyBytes(file_, draftFile_));
  dropServiceCache(serviceDraft_);
  return drafted;
}

bool ProfileSettings::putDraftInPlace() {
  dropServiceCache(serviceDraft_);
  if (standsIn()) return replaceWithCopy(service_, file_);
  const bool replaced = flushToDisk(draftFile_) && wide::moveOver(draftFile_, file_);
  if (!replaced) DeleteFileW(draftFile_.c_str());
  dropServiceCache(service_);
  return replaced;
}

void ProfileSettings::restoreIfBroken() {
  const Stamp now = stampNow();
  if (!now.exists || now.directory) return;  // a missing file is a fresh start, not a loss
  const DWORD good = GetFileAttributesW(goodCopy_.c_str());
  if (good == INVALID_FILE_ATTRIBUTES || (good & FILE_ATTRIBUTE_DIRECTORY)) return;
  if (now.size != 0 && hasSection(service_, section_)) {
    // The service writes the file line by line: a save killed half way leaves the lines
    // before the cut, which the last good copy begins with.
    const std::optional<std::string> text = readBytes(file_);
    const std::optional<std::string> kept = readBytes(goodCopy_);
    if (!text || !kept || text->size() >= kept->size() || kept->compare(0, text->size(), *text) != 0) return;
  }
  if (replaceWithCopy(goodCopy_, file_)) pullIntoService();
}

void ProfileSettings::keepGoodCopy() { replaceWithCopy(file_, goodCopy_); }

// Under the lock: the service sees the file as it is now, whole.
void ProfileSettings::refreshLocked() {
  if (!seen_) {
    // A copy cut short by a kill; under the lock no one else is writing one.
    DeleteFileW((file_ + kTrialSuffix).c_str());
    DeleteFileW((goodCopy_ + kTrialSuffix).c_str());
  }
  pullIntoService();
  restoreIfBroken();
  seen_ = true;
  seenStamp_ = stampNow();
  known_.clear();
}

std::string ProfileSettings::read(const std::string& key, const std::string& fallback) {
  const Stamp now = stampNow();
  if (!now.exists) {
    if (!seen_ || now != seenStamp_) {
      pullIntoService();
      seen_ = true;
      seenStamp_ = now;
      known_.clear();
    }
    return serviceRead(key, fallback);
  }
  // Under the lock even when the file looks unchanged: another host's save rewrites it in
  // place, and a read in the middle would find the keys after the cut missing.
  const SettingsLock lock(lockFile_, lockWait_);
  if (!seen_ || stampNow() != seenStamp_) {
    if (lock.acquired()) {
      refreshLocked();
    } else {
      pullIntoService();  // read what is there; the next call looks again
    }
  }
  return serviceRead(key, fallback);
}

std::string ProfileSettings::serviceRead(const std::string& key, const std::string& fallback) const {
  std::wstring value(settings_line::kReadBufferSize, L'\0');
  value.resize(GetPrivateProfileStringW(section_.c_str(), fromCodePage(key).c_str(), fromCodePage(fallback).c_str(),
                                        value.data(), static_cast<DWORD>(value.size()), service_.c_str()));
  std::string text = toCodePage(value);
  // As the narrow call fills a buffer of this many bytes, terminator included.
  if (text.size() >= settings_line::kReadBufferSize) text.resize(settings_line::kReadBufferSize - 1);
  return text;
}

template <class Change>
bool ProfileSettings::save(Change change, const std::vector<std::pair<std::string, std::string>>& stored) {
  if (!folder_.empty()) CreateDirectoryW(folder_.c_str(), nullptr);  // already there is fine
  const SettingsLock lock(lockFile_, lockWait_);
  if (!lock.acquired()) return false;
  if (!seen_ || stampNow() != seenStamp_) {
    refreshLocked();
  } else {
    // Another host may have saved within the same tick of the file clock, at the same size:
    // the service must read the file again all the same.
    pullIntoService();
  }
  seen_ = false;  // until the save is known to be whole
  if (!prepareDraft()) return false;
  if (!change(serviceDraft_)) {
    DeleteFileW(draftFile_.c_str());
    return false;
  }
  if (!putDraftInPlace()) return false;
  keepGoodCopy();
  seen_ = true;
  seenStamp_ = stampNow();
  for (const auto& [key, value] : stored) known_[key] = value;
  return true;
}

bool ProfileSettings::write(const std::string& key, const std::string& value) {
  if (!settings_line::isPlainKey(key) || !settings_line::fitsOnOneLine(value)) return false;
  const std::string stored = settings_line::storedForm(value);
  if (seen_ && stampNow() == seenStamp_) {
    const auto it = known_.find(key);
    if (it != known_.end() && it->second == stored) return true;
  }
  return save([&](const std::wstring& draft) { return writeKey(draft, key, stored); }, {{key, stored}});
}

bool ProfileSettings::writeAll(const std::vector<std::pair<std::string, std::string>>& entries) {
  // A key or value that cannot be stored is left out, as a write of its own would have been,
  // and does not take the operator's other fields with it.
  std::vector<std::pair<std::string, std::string>> stored;
  for (const auto& [key, value] : entries) {
    if (settings_line::isPlainKey(key) && settings_line::fitsOnOneLine(value)) {
      stored.emplace_back(key, settings_line::storedForm(value));
    }
  }
  if (stored.empty()) return entries.empty();
  const bool allStorable = stored.size() == entries.size();
  // Key by key into the draft, which replaces the file once all are in: a reader sees them
  // all old or all new, and the lines the service keeps (comments among them) stay.
  const auto writeEach = [&](const std::wstring& draft) {
    for (const auto& [key, value] : stored) {
      if (!writeKey(draft, key, value)) return false;
    }
    return true;
  };
  return allStorable & save(writeEach, stored);
}

bool ProfileSettings::writeKey(const std::wstring& file, const std::string& key, const std::string& stored) const {
  return WritePrivateProfileStringW(section_.c_str(), fromCodePage(key).c_str(), fromCodePage(stored).c_str(),
                                    file.c_str()) != FALSE;
}

}  // namespace norvel
