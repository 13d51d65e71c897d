// A checked contest's files in the output folder: every entrant's report (CALL.txt), the
// results table (results.txt, .csv, .json) and every QSO's row (qsos.json). Each file is
// written whole under a name of its own and renamed into place, so that a reader, a full disk
// or a run cut short never leaves half a file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/show/CheckedContest.h"

namespace norvel::host {

// The name of each entrant's report in the folder: the call, its '/' and what no file name
// takes made '_', each name once, and none the contest's own files take.
std::vector<std::string> reportNames(const CheckedContest& contest);

// What could not be written, one line each; empty when every file was. threads: 0 for every core.
std::vector<std::string> writeContestOutputs(const CheckedContest& contest, const std::filesystem::path& folder,
                                             unsigned threads);

}  // namespace norvel::host
