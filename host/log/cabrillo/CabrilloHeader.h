// What a robot checks in a Cabrillo log's header once the whole log is read.
#pragma once

#include <cstddef>

#include "host/log/cabrillo/CabrilloReader.h"

namespace norvel::host {

// Adds to log.findings: required tags missing or empty (missing-tag), a version robots do
// not read (log-version), lines longer or more than robots take (long-header). A finding
// without a line of its own is put at endByte, the end of the text.
void checkCabrilloHeader(CabrilloLog& log, std::size_t endByte);

}  // namespace norvel::host
