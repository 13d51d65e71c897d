// The country file while it loads beside the reading of the log: the first record to be
// mapped waits for it, once, on whichever thread that record is read.
#pragma once

#include <exception>
#include <future>
#include <mutex>
#include <optional>

#include "host/log/country/CountryFile.h"

namespace norvel::host {

class CountriesLoading {
 public:
  // What the loading gives: a country file, or none (the log's own countries are taken).
  explicit CountriesLoading(std::future<std::optional<CountryFile>> loading) : loading_(std::move(loading)) {}

  // Waits for the loading to end; null when it gave no file or failed.
  const CountryFile* wait();
  // Whether the loading failed: then no record is made a QSO.
  bool failed();
  // As wait, but what the loading threw is thrown here.
  const CountryFile* get();

 private:
  std::once_flag once_;
  std::future<std::optional<CountryFile>> loading_;
  std::optional<CountryFile> countries_;
  std::exception_ptr error_;
};

}  // namespace norvel::host
