#include "loader/PluginLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace norvel {
namespace {

void* openLibrary(const std::string& path, std::string& error) {
#if defined(_WIN32)
  // The path is UTF-8: the ANSI call could not load a plug-in from a folder outside the code page.
  std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0)), L'\0');
  if (!wide.empty()) MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  HMODULE module = wide.empty() ? nullptr : LoadLibraryW(wide.c_str());
  if (!module) error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
  return reinterpret_cast<void*>(module);
#else
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) error = dlerror();
  return module;
#endif
}

void* lookUp(void* handle, const char* name) {
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
  return dlsym(handle, name);
#endif
}

template <class Fn>
void resolve(const PluginLibrary& lib, Fn& slot, const char* name) {
  void* address = lib.symbol(name);
  if (!address) throw PluginLoadError(std::string("the plug-in does not export ") + name);
  slot = reinterpret_cast<Fn>(address);
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path, Names names) {
  std::string error;
  handle_ = openLibrary(path, error);
  if (!handle_) throw PluginLoadError(error);

  const auto name = [names](const char* entryPoint) {
    for (const auto& e : stats_api::kExports) {
      if (std::string(e.plain) == entryPoint) return names == Names::Plain ? e.plain : e.decorated;
    }
    return entryPoint;
  };
  try {
    resolve(*this, api_.ResetStats0, name("ResetStats0"));
    resolve(*this, api_.AddData0, name("AddData0"));
    resolve(*this, api_.RemoveData0, name("RemoveData0"));
    resolve(*this, api_.CheckCall0, name("CheckCall0"));
    resolve(*this, api_.IsValidExchg0, name("IsValidExchg0"));
    resolve(*this, api_.GetExchgCount0, name("GetExchgCount0"));
    resolve(*this, api_.GetResult0, name("GetResult0"));
    resolve(*this, api_.GetNumberOfSets, name("GetNumberOfSets"));
    resolve(*this, api_.GetSetName, name("GetSetName"));
    resolve(*this, api_.SetupSet0, name("SetupSet0"));
  } catch (...) {
    close();
    throw;
  }
}

PluginLibrary::~PluginLibrary() { close(); }

void PluginLibrary::close() {
  if (!handle_) return;
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(handle_));
#else
  dlclose(handle_);
#endif
  handle_ = nullptr;
}

void* PluginLibrary::symbol(const char* name) const { return lookUp(handle_, name); }

const char* PluginLibrary::defaultFileName() {
#if defined(_WIN32)
  return "Stats.dll";
#else
  return "libStats.so";
#endif
}

}  // namespace norvel
