// The data files a run reads besides the log, as the options name them or where they are
// found: the country file (cty.dat, with cty.csv beside it) and MASTER.SCP.
#pragma once

#include <optional>
#include <string>

#include "host/log/country/CheckPartial.h"
#include "host/log/country/CountryFile.h"

namespace norvel::host {

// Which data files the run reads: named, found, or none.
struct DataFileOptions {
  std::string countryFile;    // empty: the default country file
  bool logCountries = false;  // no country file: countries from the log's DXCC and CONT fields
  bool wae = false;           // keep the WAE-only entities apart from their DXCC entity
  std::string scpFile;        // empty: the default MASTER.SCP
  bool noScp = false;
};

// Nothing with --no-cty, or when none is found (notes then say where it was looked for).
std::optional<CountryFile> loadCountryFile(const DataFileOptions& options, std::string& notes);
// Nothing with --no-scp or when none is found (notes say so). Asked for by --check and --json alone.
std::optional<CheckPartial> loadCheckPartial(const DataFileOptions& options, std::string& notes);

}  // namespace norvel::host
