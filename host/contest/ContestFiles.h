// The files a contest's cross-check reads: each argument a log or a folder of them, in the
// order given, a folder's files in the order of their names.
#pragma once

#include <string>
#include <vector>

#include "host/show/CheckedContest.h"

namespace norvel::host {

struct ContestFiles {
  std::vector<std::string> files;  // UTF-8, as given or a folder's path and a name; each once
  std::vector<LeftOut> leftOut;    // what is no file to read: a folder inside one, a pipe, a device, nothing
};

ContestFiles contestFiles(const std::vector<std::string>& arguments);

}  // namespace norvel::host
