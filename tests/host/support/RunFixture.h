// What the tests of whole norvel-host runs share: logs written from a few QSOs, a country
// file of the test's own, the built plug-in run in a state folder of the test's own, and the
// follower run in process with what it prints kept.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/app/HostRun.h"
#include "host/live/LiveRun.h"
#include "tests/support/PluginPath.h"

namespace norvel::host::run_fixture {

namespace fs = std::filesystem;

inline void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
inline void appendFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}
inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
inline std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

inline std::string field(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// One QSO of DL7NRV's log in PSK31: its call, date and time, band and received serial.
struct LogQso {
  std::string call;
  std::string time = "1200";
  std::string band = "40m";
  std::string exchange = "123";
  std::string date = "20240217";
  std::string mode = "PSK", submode = "PSK31";
};
inline std::string adif(const LogQso& q) {
  return field("CALL", q.call) + field("QSO_DATE", q.date) + field("TIME_ON", q.time) + field("BAND", q.band) +
         field("MODE", q.mode) + field("SUBMODE", q.submode) + field("SRX_STRING", q.exchange) +
         "<STATION_CALLSIGN:6>DL7NRV<EOR>\n";
}
inline std::string adifLog(const std::vector<LogQso>& qsos) {
  std::string log = "<EOH>\n";
  for (const LogQso& q : qsos) log += adif(q);
  return log;
}

// Germany (the own country) and Spain in Europe, the United States in North America; a
// call of ZZ has no country.
constexpr const char* kCountries =
    "Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n DL,DK;\n"
    "Spain: 14: 37: EU: 40.3: 3.4: -1.0: EA:\n EA;\n"
    "United States: 05: 08: NA: 37.5: 91.0: 5.0: K:\n K,W,N;\n";
// Their DXCC numbers, beside it.
constexpr const char* kDxccNumbers =
    "DL,Germany,230,EU,14,28,51.0,-10.0,-1.0,DL;\n"
    "EA,Spain,281,EU,14,37,40.3,3.4,-1.0,EA;\n"
    "K,United States,291,NA,05,08,37.5,91.0,5.0,K W N;\n";

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeFile(countryFile(), kCountries);
    writeFile(path("cty.csv"), kDxccNumbers);
  }
  fs::path path(const std::string& name) const { return folder / name; }
  std::string countryFile() const { return path("cty.dat").string(); }
  // norvel-host with these arguments, the plug-in of the build in the test's state folder.
  HostOutput run(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--plugin", testing::pluginPath(), "--workdir", path("state").string(), "--cty",
                               countryFile(), "--no-scp"});
    return runHost(args);
  }
  // The options of a follower of log, as the command line makes them.
  Options followOptions(const std::string& log, std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"--plugin", testing::pluginPath(), "--workdir", path("state").string(),
                                      "--cty", countryFile(), "--no-scp", "--follow"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(path(log).string());
    return parseCommandLine(args);
  }

  const fs::path folder = fs::current_path() / "run-fixture";
};

// The follower in process: what it prints, read as it comes.
class Follower {
 public:
  LiveOutput output{[this](std::string_view text) { keep(out_, text); },
                    [this](std::string_view text) { keep(err_, text); }};
  follow::StopSignal stop;

  void start(const Options& options) {
    settings_ = liveSettings(options);
    thread_ = std::thread([this] { exitCode_ = followLog(settings_, output, stop); });
  }
  // Standard output once it holds part, or as it is when the patience is over.
  std::string outWith(const std::string& part) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      if (const std::string now = out(); contains(now, part)) return now;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return out();
  }
  // Stops the run and returns its exit code.
  int finish() {
    stop.requestStop();
    if (thread_.joinable()) thread_.join();
    return exitCode_;
  }
  ~Follower() { finish(); }
  std::string out() {
    std::lock_guard lock(mutex_);
    return out_;
  }
  std::string err() {
    std::lock_guard lock(mutex_);
    return err_;
  }

 private:
  void keep(std::string& to, std::string_view text) {
    std::lock_guard lock(mutex_);
    to += text;
  }
  LiveSettings settings_;
  std::thread thread_;
  int exitCode_ = -1;
  std::mutex mutex_;
  std::string out_, err_;
};

}  // namespace norvel::host::run_fixture
