// norvel-host given files that are no log or no country file: it must fail with a reason
// and print nothing that could pass for a score.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/HostRun.h"
#include "support/CaseName.h"
#include "support/PluginPath.h"

namespace norvel::testing {
namespace {

namespace fs = std::filesystem;

struct BadHostFileCase {
  const char* what;
  const char* log;
  const char* countries;  // null: the log's own entity numbers
  const char* message;    // a part of standard error
};

const BadHostFileCase kBadHostFiles[] = {
    {"log is a folder", "folder", nullptr, "folder"},
    {"country file is a folder", "log.adi", "folder", "folder"},
    {"log is binary", "binary.adi", nullptr, "binary.adi: not an ADIF file"},
};

class BadHostFile : public ::testing::TestWithParam<BadHostFileCase> {
 protected:
  void SetUp() override {
    fs::create_directories("folder");
    std::ofstream("log.adi", std::ios::binary)
        << "<CALL:6>DL1ABC<QSO_DATE:8>20240217<TIME_ON:4>1200<BAND:3>40m<DXCC:3>230<CONT:2>EU<EOR>\n";
    std::minstd_rand bytes(3);
    std::string binary(4096, '\0');
    for (char& c : binary) c = static_cast<char>(bytes() & 0xff);
    std::ofstream("binary.adi", std::ios::binary) << binary;
  }
};

TEST_P(BadHostFile, FailsWithAReasonAndNoScore) {
  std::vector<std::string> args = {"--plugin", pluginPath(), "--call", "UA3XYZ", "--country", "UA", "--continent",
                                   "EU", "--start", "2024-02-17"};
  if (GetParam().countries) {
    args.insert(args.end(), {"--cty", GetParam().countries});
  } else {
    args.push_back("--no-cty");
  }
  args.push_back(GetParam().log);
  const host::HostOutput result = host::runHost(args);
  EXPECT_EQ(result.exitCode, host::kExitFailed);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Files, BadHostFile, ::testing::ValuesIn(kBadHostFiles), ByWhat());

}  // namespace
}  // namespace norvel::testing
