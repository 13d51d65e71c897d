// The whole contest's outputs of its cross-check: the results table by category (text, CSV
// and JSON), every QSO's row of qsos.json, and the summary for standard output.
#pragma once

#include <cstdint>
#include <string>

#include "host/show/CheckedContest.h"

namespace norvel::host {

struct ResultsTables {
  std::string text, csv, json;
};

// By category (in the order of their names), the ranked entrants by checked score (an equal
// score an equal rank), then those not scored, then the CHECKLOGs, unranked.
ResultsTables resultsTables(const CheckedContest& contest);

// qsos.json holds a row for each QSO of every log, an array of the values its columns name
// (five million objects would double the file): these open and close it, and each log's rows
// go between them, a comma after every row but the very last.
inline constexpr const char* kQsoRowsOpen =
    "{\"columns\":[\"log\",\"line\",\"band\",\"time\",\"call\",\"verdict\",\"matchedLog\",\"matchedLine\",\"credit\"],\n"
    "\"rows\":[\n";
inline constexpr const char* kQsoRowsClose = "]}\n";
// The rows of one log's QSOs in the order of its lines, appended to out: log, line, band,
// time (as logged), call, verdict, the matched log and line (null for none), credit. last: its
// last row ends the array.
void appendQsoRows(const CheckedContest& contest, std::uint32_t log, bool last, std::string& out);

// What the run prints: the logs and those left out, the QSOs, the checkable and good shares,
// each verdict's count and share.
std::string contestSummary(const CheckedContest& contest);

// text as a JSON string with its quotes: control characters, DEL and C1 escaped, bytes that
// are no UTF-8 replaced, as the other JSON of norvel-host writes them.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace norvel::host
