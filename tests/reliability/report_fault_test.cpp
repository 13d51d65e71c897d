// The report run when its files are in trouble: the report's name taken, the file locked,
// read-only or on a full disk, the template a folder, unreadable or endless. The summary
// comes back, the operator is told whether the file was produced, an earlier report stays
// whole when the new one is not written, and once the fault is gone the next report works.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/reliability/Faults.h"
#include "tests/reliability/ReportRun.h"
#include "report/CabrilloWriter.h"
#include "tests/support/FileBytes.h"

namespace norvel::testing {
namespace {

namespace fs = std::filesystem;

enum class Target { Report, Template };

struct ReportFaultCase {
  const char* what;
  Target target;
  FaultKind kind;
  bool produced;
};

const ReportFaultCase kReportFaults[] = {
    {"report name taken by a folder", Target::Report, FaultKind::FolderInPlace, false},
    {"report locked", Target::Report, FaultKind::Locked, false},
    {"report read only", Target::Report, FaultKind::ReadOnly, false},
    {"disk full", Target::Report, FaultKind::DiskFull, false},
    {"report a link to dev full", Target::Report, FaultKind::DeviceLink, false},
    {"template a folder", Target::Template, FaultKind::FolderInPlace, true},
    {"template unreadable", Target::Template, FaultKind::Unreadable, true},
    {"template a link to dev full", Target::Template, FaultKind::DeviceLink, true},
    {"report name taken by a FIFO", Target::Report, FaultKind::Fifo, false},
    {"template a FIFO", Target::Template, FaultKind::Fifo, true},
};

constexpr const char* kEarlierReport = "START-OF-LOG: 2.0\r\nCALLSIGN: UA3XYZ\r\nEND-OF-LOG:\r\n";
constexpr const char* kScoreThree = "Score = 2 + 1 = 3 \r\n";

class ReportFault : public ReportRun, public ::testing::WithParamInterface<ReportFaultCase> {
 protected:
  void SetUp() override {
    ReportRun::SetUp();
    std::ofstream(folder / kReportName, std::ios::binary) << kEarlierReport;
  }

  // One QSO that scores, then enough empty calls that the report needs more room on disk
  // than the earlier one had.
  std::string reportRun() {
    startReportRun();
    CQsoRecord q = germanQso();
    add(q);
    q.call.clear();
    for (int i = 0; i < 200; ++i) {
      q.band = "40-" + std::to_string(i);
      add(q);
    }
    return getResult(state);
  }

  // The new report as it must be with no template: the header, then the one QSO line.
  static void expectNewReport(const std::string& bytes) {
    EXPECT_EQ(bytes.rfind("START-OF-LOG: 2.0\r\n", 0), 0u) << bytes;
    const std::size_t soapbox = bytes.find("SOAPBOX: ");
    const std::size_t qso = bytes.find("QSO: 14070 PS 2024-02-21 1445 UA3XYZ");
    ASSERT_NE(soapbox, std::string::npos) << bytes;
    ASSERT_NE(qso, std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("\r\n", soapbox) + 2, qso) << "nothing between the header and the QSO lines";
    EXPECT_EQ(bytes.substr(bytes.size() - 13), "END-OF-LOG:\r\n");
  }

  const Message& lastMessage() const { return fake.messages.shown.back(); }

  // What the writer puts beside the report on its way: nothing of it may stay.
  std::string leftBeside() const {
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(std::string(kReportName) + kReportTrialInfix, 0) == 0 ||
          name == std::string(kReportName) + kOldReportTrialSuffix) {
        names += name + " ";
      }
    }
    return names;
  }
};

TEST_P(ReportFault, LosesNothingAndTheNextReportWorks) {
  const ReportFaultCase& c = GetParam();
  const fs::path faulty = folder / (c.target == Target::Report ? kReportName : kTemplateFileName);
  {
    Fault fault(c.kind, faulty);
    if (const auto why = fault.put()) GTEST_SKIP() << *why;
    {
      InFolder in(folder);
      EXPECT_NE(reportRun().find(kScoreThree), std::string::npos);
      ASSERT_FALSE(fake.messages.shown.empty());
      EXPECT_EQ(lastMessage().text, std::string(c.produced ? "File produced: " : "File not produced: ") + kReportName);
      EXPECT_EQ(lastMessage().kind, c.produced ? MessageKind::Information : MessageKind::Error);
      EXPECT_EQ(lastMessage().caption, "Output");
      if (c.produced) {
        expectNewReport(fileBytes(kReportName));
      } else if (c.kind == FaultKind::FolderInPlace) {
        EXPECT_EQ(fileBytes(fs::path(kReportName) / "kept.txt"), "kept");
      } else if (c.kind == FaultKind::DeviceLink) {
        EXPECT_TRUE(fs::is_symlink(kReportName));
      } else if (c.kind == FaultKind::Fifo) {
        EXPECT_TRUE(fs::is_fifo(kReportName));
      } else if (c.kind != FaultKind::Locked) {  // a locked file is read once the lock is gone
        EXPECT_EQ(fileBytes(kReportName), kEarlierReport);
      }
    }
  }
  if (!c.produced && c.kind != FaultKind::FolderInPlace && c.kind != FaultKind::DeviceLink &&
      c.kind != FaultKind::Fifo) {
    EXPECT_EQ(fileBytes(folder / kReportName), kEarlierReport);
  }
  EXPECT_EQ(leftBeside(), "");

  InFolder in(folder);
  EXPECT_NE(getResult(state).find(kScoreThree), std::string::npos);
  EXPECT_EQ(lastMessage().text, std::string("File produced: ") + kReportName);
  EXPECT_NE(fileBytes(kReportName).find("QSO: 14070 PS 2024-02-21 1445 UA3XYZ"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Faults, ReportFault, ::testing::ValuesIn(kReportFaults), ByWhat());

}  // namespace
}  // namespace norvel::testing
