// A checked contest's files in the output folder: every entrant's report (CALL.txt), the
// results table (results.txt, .csv, .json) and every QSO's row (qsos.json). Each file is
// written whole under a name of its own and renamed into place, so that a reader, a full disk
// or a run cut short never leaves half a file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/show/CheckedContest.h"

namespace norvel::host {

// The name of each entrant's report in the folder: the call, its '/' and what no file name
// takes made '_', each name once, and none the contest's own files take.
std::vector<std::string> reportNames(const CheckedContest& contest);

// The folder made where it is not, and cleared of what runs cut short left there; why it
// cannot take the files, or nothing.
std::optional<std::string> outputFolder(const std::filesystem::path& folder);

// The files, each a line of what could not be written (none when every one was); threads: 0 for
// every core. qsos.json needs the verdicts alone, so it can be written while the entrants are
// scored; the reports and the results need their scores.
std::vector<std::string> writeQsoRows(const CheckedContest& contest, const std::filesystem::path& folder, unsigned threads);
std::vector<std::string> writeReports(const CheckedContest& contest, const std::filesystem::path& folder, unsigned threads);

}  // namespace norvel::host
