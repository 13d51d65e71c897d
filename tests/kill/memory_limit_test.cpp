// A report run of 100,000 QSOs whose process has little memory left when the host asks for
// the result (natively an address-space limit, on Windows the free address space taken):
// far less than the whole report takes, plenty for writing it line by line. The host must
// not crash, the summary must be the one of every QSO stored, and the report the new whole
// one or the earlier one.
#include <string>

#include <gtest/gtest.h>

#include "tests/kill/HostFolder.h"
#include "tests/kill/KillHostRuns.h"

namespace norvel::kill {
namespace {

class MemoryLimit : public HostFolder {};

TEST_F(MemoryLimit, ReportRunStillGivesTheSummary) {
  seed();
  const Ending unlimited = run({kReportRun});
  ASSERT_EQ(unlimited.exitCode, 0) << unlimited.describe();
  const std::string summary = summaryOf(unlimited);
  const std::string newReport = report();
  ASSERT_NE(summary.find("Score = "), std::string::npos) << summary;

  seed();
  const Ending limited = run({kMemoryRun});
  EXPECT_EQ(limited.exitCode, 0) << program.build << " host under the limit: " << limited.describe();
  EXPECT_EQ(summaryOf(limited), summary) << program.build << ": the summary under the limit";
  const std::string bytes = report();
  EXPECT_TRUE(bytes == newReport || bytes == earlierReport())
      << program.build << ": a report of " << bytes.size() << " bytes, neither the new whole one (" << newReport.size()
      << ") nor the earlier one";
}

}  // namespace
}  // namespace norvel::kill
