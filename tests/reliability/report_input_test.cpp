// Odd QSO values as the report prints them: extreme frequencies, the years at the ends of
// the date column, and texts of a mebibyte, which are printed whole.
#include <string>

#include "tests/reliability/ReportRun.h"
#include "report/CabrilloWriter.h"
#include "tests/support/FileBytes.h"

namespace norvel::testing {
namespace {

struct QsoLineCase {
  const char* what;
  unsigned frequencyHz;
  double dayCount;
  std::int32_t status;
  const char* lineStart;  // the QSO line up to the sent call
};

// The date column's extremes of the four-digit year, seconds dropped rather than rounded;
// dates that are none print an empty column (the golden reports), and every other edge of
// the reading is the core's date table's.
const QsoLineCase kQsoLines[] = {
    {"frequency 0", 0u, 45343.6146, kOleDateValid, "QSO:     0 PS 2024-02-21 1445 UA3XYZ"},
    {"frequency 4294967295", 4294967295u, 45343.6146, kOleDateValid, "QSO: 4294967 PS 2024-02-21 1445 UA3XYZ"},
    {"999 hertz are cut", 14070999u, 45343.6146, kOleDateValid, "QSO: 14070 PS 2024-02-21 1445 UA3XYZ"},
    {"first day of year 100", 14070000u, -657434.0, kOleDateValid, "QSO: 14070 PS 0100-01-01 0000 UA3XYZ"},
    {"last second of 9999", 14070000u, 2958465.0 + 86399.0 / 86400.0, kOleDateValid,
     "QSO: 14070 PS 9999-12-31 2359 UA3XYZ"},
};

class OddQsoLine : public ReportRun, public ::testing::WithParamInterface<QsoLineCase> {};

TEST_P(OddQsoLine, IsPrintedAsTheColumnsSay) {
  InFolder in(folder);
  startReportRun();
  CQsoRecord q = germanQso();
  q.frequencyKHz = kiloHertz(GetParam().frequencyHz);
  q.time = {GetParam().dayCount, GetParam().status};
  add(q);
  getResult(state);
  const std::string report = fileBytes(kReportName);
  EXPECT_NE(report.find(std::string("\r\n") + GetParam().lineStart + " "), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Values, OddQsoLine, ::testing::ValuesIn(kQsoLines), ByWhat());

TEST_F(ReportRun, TextsOfAMebibyteArePrintedWhole) {
  InFolder in(folder);
  const std::string huge(1 << 20, 'W');
  startReportRun();
  CQsoRecord q = germanQso();
  q.call = q.mode = q.sentReport = q.rcvdReport = q.sentExchange = q.rcvdExchange = huge;
  add(q);
  getResult(state);
  const std::string report = fileBytes(kReportName);
  const std::string line = "QSO: 14070 ?? 2024-02-21 1445 UA3XYZ        " + huge + " " + huge + " " + huge + " " +
                           huge + " " + huge + "\r\nEND-OF-LOG:\r\n";
  ASSERT_GE(report.size(), line.size());
  EXPECT_TRUE(report.compare(report.size() - line.size(), line.size(), line) == 0);
  EXPECT_EQ(fake.messages.shown.back().text, std::string("File produced: ") + kReportName);
}

}  // namespace
}  // namespace norvel::testing
