/*
 * Runs loadCountryFile on its own thread and shares its one result: the first wait takes it from
 * the future, and later ones find the stored file or exception.
 */
#include "host/log/country/CountriesLoading.h"

namespace norvel::host {

// notes_ is declared before loading_, so it exists before the thread writes to it and outlives the
// wait in the future's destructor.
CountriesLoading::CountriesLoading(const DataFileOptions& data)
    : loading_(std::async(std::launch::async, [&data, this] { return loadCountryFile(data, notes_); })) {}

const CountryFile* CountriesLoading::wait() {
  std::call_once(once_, [this] {
    try {
      countries_ = loading_.get();
    } catch (...) {
      // Kept rather than let out: call_once would run again for the next caller, on a future that
      // get has already emptied.
      error_ = std::current_exception();
    }
  });
  return countries_ ? &*countries_ : nullptr;
}

bool CountriesLoading::failed() {
  wait();
  return error_ != nullptr;
}

const CountryFile* CountriesLoading::countries(std::string& notes) {
  const CountryFile* countries = wait();
  if (error_) std::rethrow_exception(error_);
  notes += notes_;
  return countries;
}

}  // namespace norvel::host
