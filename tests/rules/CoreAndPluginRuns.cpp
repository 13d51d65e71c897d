#include "tests/rules/CoreAndPluginRuns.h"

#include <gtest/gtest.h>

#include "plugin/HostPlatform.h"
#include "plugin/StatsState.h"
#include "report/StationSettings.h"
#include "rules/CallCheck.h"
#include "store/QsoStore.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/PluginPath.h"

namespace norvel::testing {
namespace {

constexpr const char* kStale = "(stale)";
const COleDateTime kStart{45343.6146, kOleDateValid};  // in 2024

std::string orEmpty(const char* text) { return text ? text : ""; }
std::optional<std::string_view> optional(const char* text) {
  return text ? std::optional<std::string_view>(text) : std::nullopt;
}

class CoreRun final : public ScoringRun {
 public:
  CoreRun() { fake.settings.values[station::kClaimed] = kStale; }
  const char* name() const override { return "core"; }

  void reset(const RunStart& own) override {
    ResetArgs args;
    args.reportMode = own.reportMode;
    args.ownCall = own.call;
    args.ownCountry = own.country;
    args.ownContinent = own.continent;
    args.start = kStart;
    resetStats(state, args);
  }
  void add(const Qso& q) override {
    CQsoRecord r;
    r.call = q.call;
    r.band = q.band;
    r.country = q.country;
    r.continent = q.continent;
    state.store.add(r);
  }
  void remove(const std::string& call, const std::string& band) override { state.store.remove(call, band); }
  int checkCall(const host::CheckCallArgs& a) override {
    return norvel::checkCall(state.store.qsos,
                             {orEmpty(a.call), orEmpty(a.country), optional(a.band), optional(a.comparisonBand)});
  }
  int isValidExchange(const char* exchange) override { return norvel::isValidExchange(orEmpty(exchange)) ? 1 : 0; }
  std::string result() override { return getResult(state); }
  std::string claimed() override { return fake.settings.read(station::kClaimed, "(none)"); }

 private:
  FakePlatform fake;
  StatsState state{fake.platform};
};

class PluginRun final : public ScoringRun {
 public:
  PluginRun() : plugin(pluginPath()) { hostPlatform().settings.write(station::kClaimed, kStale); }
  const char* name() const override { return "plug-in"; }

  void reset(const RunStart& own) override {
    host::resetStats(api(), {own.reportMode, own.call.c_str(), &start, &start, own.country.c_str(),
                             own.continent.c_str()});
  }
  void add(const Qso& q) override {
    host::QsoCall call;
    call.call = q.call.c_str();
    call.band = q.band.c_str();
    call.country = q.country.c_str();
    call.continent = q.continent.c_str();
    call.time = &start;
    host::addData(api(), call);
  }
  void remove(const std::string& callsign, const std::string& band) override {
    host::QsoCall call;
    call.call = callsign.c_str();
    call.band = band.c_str();
    host::removeData(api(), call);
  }
  int checkCall(const host::CheckCallArgs& args) override { return host::checkCall(api(), args); }
  int isValidExchange(const char* exchange) override { return api().IsValidExchg0(exchange, "", "", "", 0, 0, 0); }
  std::string result() override {
    int status = 0;
    const char* text = api().GetResult0(&status);
    EXPECT_EQ(status, -1);
    return text ? text : "(null)";
  }
  // This process's own store reads the file the plug-in wrote: on Windows through the
  // system's service, independently of the DLL.
  std::string claimed() override { return hostPlatform().settings.read(station::kClaimed, "(none)"); }

 private:
  const StatsEntryPoints& api() const { return plugin.api(); }
  PluginLibrary plugin;
  COleDateTime start = kStart;
};

}  // namespace

std::vector<std::unique_ptr<ScoringRun>> scoringRuns(Through through) {
  std::vector<std::unique_ptr<ScoringRun>> runs;
  runs.push_back(std::make_unique<CoreRun>());
  if (through == Through::CoreAndPlugin) runs.push_back(std::make_unique<PluginRun>());
  return runs;
}

}  // namespace norvel::testing
