// The country file loading beside the reading of the log, on a thread of its own: the first
// record to be mapped waits for it, once, on whichever thread that record is read.
#pragma once

#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <string>

#include "host/log/country/CountryFile.h"
#include "host/log/country/DataFiles.h"

namespace norvel::host {

class CountriesLoading {
 public:
  // Starts loading the country file the options name or find; data must outlive the loading.
  explicit CountriesLoading(const DataFileOptions& data);
  CountriesLoading(const CountriesLoading&) = delete;
  CountriesLoading& operator=(const CountriesLoading&) = delete;

  // Waits for the loading to end; null when it gave no file (the log's own countries are
  // taken) or failed.
  const CountryFile* wait();
  // Whether the loading failed: then no record is made a QSO.
  bool failed();
  // As wait, with the loading's notes added to notes; what it threw is thrown here, so that
  // a country file that cannot be loaded is reported only for a log that could be read.
  const CountryFile* countries(std::string& notes);

 private:
  std::string notes_;
  std::future<std::optional<CountryFile>> loading_;
  std::once_flag once_;
  std::optional<CountryFile> countries_;
  std::exception_ptr error_;
};

}  // namespace norvel::host
