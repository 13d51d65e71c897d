// The live run in process: a log that is not there at the start, its first QSOs, and a log
// emptied and written again with a corrected call, which is rescored with a line for the
// corrected QSO alone; the stop ends it with the summary of the log as it stands.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "host/app/HostRun.h"
#include "host/live/LiveRun.h"
#include "tests/host/support/TypedInput.h"
#include "tests/support/PluginPath.h"

namespace norvel::host {
namespace {

namespace fs = std::filesystem;

std::string qso(const std::string& call, const char* time, const char* band, const char* dxcc) {
  return "<CALL:" + std::to_string(call.size()) + ">" + call + "<QSO_DATE:8>20240217<TIME_ON:4>" + time +
         "<BAND:3>" + band + "<MODE:3>PSK<SRX_STRING:3>123<DXCC:3>" + dxcc +
         "<CONT:2>EU<STATION_CALLSIGN:6>DL7NRV<MY_DXCC:3>230<EOR>\n";
}

class LiveRun : public ::testing::Test {
 protected:
  fs::path folder = fs::current_path() / "live-run";
  fs::path log = folder / "log.adi";
  std::mutex mutex;
  std::string out, err;
  LiveOutput output{[this](std::string_view text) { std::lock_guard lock(mutex); out += text; },
                    [this](std::string_view text) { std::lock_guard lock(mutex); err += text; }};

  void SetUp() override {
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void write(const std::string& text) { std::ofstream(log, std::ios::binary | std::ios::trunc) << text; }
  void append(const std::string& text) { std::ofstream(log, std::ios::binary | std::ios::app) << text; }
  Options options() const {
    Options o;
    o.logPath = log.string();
    o.pluginPath = testing::pluginPath();
    o.workdir = (folder / "state").string();
    o.data.countryFile = testing::besideExecutable("host-fixture-cty.dat");
    o.station.continent = "EU";
    return o;
  }
  // Standard output (or error) once it holds the part, or as it is after the patience: a
  // loaded machine may take long, never too long for the test.
  std::string outputWith(const std::string& part, const std::string LiveRun::*stream = &LiveRun::out) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      {
        std::lock_guard lock(mutex);
        if ((this->*stream).find(part) != std::string::npos) return this->*stream;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::lock_guard lock(mutex);
    return this->*stream;
  }
  std::string errorWith(const std::string& part) { return outputWith(part, &LiveRun::err); }
};

TEST_F(LiveRun, WaitsForTheLogThenRescoresARewriteWithLinesForNewQsosOnly) {
  Options options;
  options.logPath = log.string();
  options.pluginPath = testing::pluginPath();
  options.workdir = (folder / "state").string();
  options.data.logCountries = true;
  options.station.continent = "EU";
  follow::StopSignal stop;
  int exitCode = -1;
  std::thread run([&] { exitCode = followLog(liveSettings(options), output, stop); });

  // Germany at home (1 point, a multiplier), then Spain in Europe (2 points, a multiplier).
  const std::string first = "<EOH>\n" + qso("DL1ABC", "1200", "40m", "230");
  const std::string second = qso("EA3XY", "1300", "40m", "281");
  errorWith("is not there yet");
  write(first + second);
  std::string printed = outputWith("EA3XY");
  EXPECT_EQ(printed, "12:00 DL1ABC 40: new multiplier, score 2 (+2)\n13:00 EA3XY 40: new multiplier, score 5 (+3)\n");

  // Emptied, then written again with the German call corrected to an Italian one: the
  // plug-in starts again from the reset, and only the corrected QSO is new.
  // Seen or not before the next write, the emptied log changes nothing of what is printed.
  write("");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  write("<EOH>\n" + qso("IK2ABC", "1200", "40m", "248") + second);
  printed = outputWith("rescored");
  EXPECT_EQ(printed.substr(printed.find("13:00 EA3XY 40: new multiplier, score 5 (+3)\n") + 45),
            "12:00 IK2ABC 40: new multiplier, score 3 (+3)\nrescored the rewritten log: score 6 (+1)\n");

  stop.requestStop();
  run.join();
  EXPECT_EQ(exitCode, kExitOk) << err;
  EXPECT_NE(out.find("Total\t 2\t 4\t 2\n"), std::string::npos) << out;
  EXPECT_NE(err.find("is not there yet"), std::string::npos) << err;
}

TEST_F(LiveRun, AnswersATypedCallOnEachBandWithoutStoringIt) {
  write("<EOH>\n" + qso("DL1ABC", "1200", "40m", "230"));
  TypedInput input;
  ASSERT_NE(input.file(), nullptr);
  follow::StopSignal stop;
  stop.stopAtEndOf(input.file(), true);
  int exitCode = -1;
  std::thread run([&] { exitCode = followLog(liveSettings(options()), output, stop); });
  ASSERT_NE(outputWith("Score = ").find("Score = "), std::string::npos) << err;

  input.type("dl1abc 40m\n\n  \nDL1ABC\nEA3XY 20\n");
  const std::string answers = outputWith("EA3XY is");
  EXPECT_NE(answers.find("DL1ABC is DL, EU: 40 duplicate\n"), std::string::npos) << answers;
  EXPECT_NE(answers.find("DL1ABC is DL, EU: 160 new multiplier, 80 new multiplier, 40 duplicate, 20 new multiplier, "
                         "15 new multiplier, 10 new multiplier\n"),
            std::string::npos)
      << answers;
  EXPECT_NE(answers.find("EA3XY is EA, EU: 20 new multiplier\n"), std::string::npos) << answers;
  EXPECT_EQ(answers.find("\n is"), std::string::npos) << "an empty line is no call";

  // Only the QSO logged counts: the calls checked were not stored.
  append(qso("EA3XY", "1300", "20m", "281"));
  EXPECT_NE(outputWith("13:00 EA3XY").find("13:00 EA3XY 20: new multiplier, score 5 (+3)\n"), std::string::npos) << out;
  input.close();
  run.join();
  EXPECT_EQ(exitCode, kExitOk) << err;
  EXPECT_NE(out.find("Total\t 2\t 3\t 2\n"), std::string::npos) << out;
}

// At the end the log is a folder, or gone: the summary last scored, and why.
TEST_F(LiveRun, EndsOnTheSummaryLastScoredWhenTheLogCannotBeRead) {
  for (const bool folderInstead : {true, false}) {
    SCOPED_TRACE(folderInstead ? "a folder" : "gone");
    SetUp();
    {
      std::lock_guard lock(mutex);
      out.clear();
      err.clear();
    }
    write("<EOH>\n" + qso("DL1ABC", "1200", "40m", "230") + qso("EA3XY", "1300", "40m", "281"));
    follow::StopSignal stop;
    int exitCode = -1;
    std::thread run([&] { exitCode = followLog(liveSettings(options()), output, stop); });
    ASSERT_NE(outputWith("Score = ").find("Score = "), std::string::npos) << err;
    fs::remove(log);
    if (folderInstead) fs::create_directory(log);
    stop.requestStop();
    run.join();
    EXPECT_EQ(exitCode, kExitOk) << err;
    const std::size_t last = out.rfind("Total\t");
    ASSERT_NE(last, std::string::npos) << out;
    EXPECT_NE(out.find("Total\t") , last) << "the summary printed again at the end: " << out;
    EXPECT_EQ(out.substr(last, 15), "Total\t 2\t 3\t 2\n") << out;
    EXPECT_NE(err.find(folderInstead ? "is not a file: the summary last scored" : "is gone: the summary last scored"),
              std::string::npos)
        << err;
  }
}

}  // namespace
}  // namespace norvel::host
