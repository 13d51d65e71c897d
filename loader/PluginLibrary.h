// Loads the plug-in the way the host does: by file name, then every entry point by its
// exported name. Used by the host stand-in, the boundary tests and the benchmarks.
#pragma once

#include <stdexcept>
#include <string>

#include "api/StatsApi.h"

namespace norvel {

struct StatsEntryPoints {
  stats_api::ResetStats0Fn ResetStats0 = nullptr;
  stats_api::QsoDataFn AddData0 = nullptr;
  stats_api::QsoDataFn RemoveData0 = nullptr;
  stats_api::CheckCall0Fn CheckCall0 = nullptr;
  stats_api::IsValidExchg0Fn IsValidExchg0 = nullptr;
  stats_api::GetExchgCount0Fn GetExchgCount0 = nullptr;
  stats_api::GetResult0Fn GetResult0 = nullptr;
  stats_api::GetNumberOfSetsFn GetNumberOfSets = nullptr;
  stats_api::GetSetNameFn GetSetName = nullptr;
  stats_api::SetupSet0Fn SetupSet0 = nullptr;
};

struct PluginLoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class PluginLibrary {
 public:
  enum class Names { Plain, Decorated };

  // The path in UTF-8. Throws PluginLoadError when the file cannot be loaded or a name is missing.
  explicit PluginLibrary(const std::string& path, Names names = Names::Plain);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const StatsEntryPoints& api() const { return api_; }
  // The address behind an exported name, or null when there is no such export.
  void* symbol(const char* name) const;

  // Stats.dll on Windows, libStats.so elsewhere.
  static const char* defaultFileName();

 private:
  void close();

  void* handle_ = nullptr;
  StatsEntryPoints api_;
};

}  // namespace norvel
