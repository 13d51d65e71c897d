// The data files a run reads besides the log, as the options name them or where they are
// found: the country file (cty.dat, with cty.csv beside it) and MASTER.SCP.
#pragma once

#include <optional>
#include <string>

#include "host/app/CommandLine.h"
#include "host/log/country/CheckPartial.h"
#include "host/log/country/CountryFile.h"

namespace norvel::host {

// Nothing with --no-cty, or when none is found (notes then say where it was looked for).
std::optional<CountryFile> loadCountryFile(const Options& options, std::string& notes);
// For --check and --json only; nothing with --no-scp or when none is found (notes say so).
std::optional<CheckPartial> loadCheckPartial(const Options& options, std::string& notes);

}  // namespace norvel::host
