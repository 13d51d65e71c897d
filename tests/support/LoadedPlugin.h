// The built plug-in loaded as the host loads it, with the few calls the boundary, bad-input
// and fault tests use to see what the plug-in kept.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "loader/HostCalls.h"
#include "tests/support/PluginPath.h"

namespace norvel::testing {

class LoadedPlugin : public ::testing::Test {
 protected:
  void SetUp() override { plugin = std::make_unique<PluginLibrary>(pluginPath(), names()); }
  // The export names the entry points are looked up by.
  virtual PluginLibrary::Names names() const { return PluginLibrary::Names::Plain; }
  const StatsEntryPoints& api() const { return plugin->api(); }

  void reset(const char* ownCall = "UA3XYZ", int reportMode = 0) {
    ASSERT_EQ(host::resetStats(api(), {reportMode, ownCall, &start, &start, "UA", "EU"}), 1);
  }
  void add(const char* call, const char* band, const char* country = "DL", const char* continent = "EU") {
    host::QsoCall q;
    q.call = call;
    q.band = band;
    q.country = country;
    q.continent = continent;
    q.time = &start;
    q.frequencyHz = 14070000;
    q.mode = "BPSK31";
    ASSERT_EQ(host::addData(api(), q), 1);
  }
  void remove(const char* call, const char* band) {
    host::QsoCall q;
    q.call = call;
    q.band = band;
    ASSERT_EQ(host::removeData(api(), q), 1);
  }
  // 0 when (call, band) is stored, as the host's duplicate warning shows it.
  int check(const char* call, const char* band, const char* country = "DL") {
    return host::checkCall(api(), {call, country, band, band});
  }
  std::string summary() { return host::getResult(api()); }

  COleDateTime start{45343.6146, kOleDateValid};  // 2024-02-21 14:45
  std::unique_ptr<PluginLibrary> plugin;
};

// The summary line of one band, e.g. "20\t 2\t 6\t 2".
inline std::string bandLine(const std::string& summary, const std::string& band) {
  const std::string head = "\r\n" + band + "\t";
  const auto at = summary.find(head);
  if (at == std::string::npos) return "(no line for " + band + ")";
  const auto end = summary.find("\r\n", at + head.size());
  return summary.substr(at + 2, end - at - 2);
}

}  // namespace norvel::testing
