// The generated log as an ADIF file, laid out as a logging program exports a contest: what
// norvel-host is timed on.
#pragma once

#include <string>

#include "bench/GeneratedLog.h"

namespace norvel::bench {

// Every QSO of the log, duplicates included, in log order; the file's size in bytes, or -1
// when it could not be written.
long long writeAdif(const GeneratedLog& log, const std::string& path);

}  // namespace norvel::bench
