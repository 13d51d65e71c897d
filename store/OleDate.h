// Calendar reading of the host's date record, shared by the summary's year and the
// Cabrillo date column.
#pragma once

#include <optional>
#include <string>

#include "api/HostTypes.h"

namespace norvel {

struct CivilTime {
  int year, month, day, hour, minute, second;
};

// The record rounded to the nearest second; nothing when its status is not valid, the
// day count is not a finite number, or the moment falls outside the years 100 to 9999.
std::optional<CivilTime> toCivilTime(const COleDateTime& date);

// The year as four digits, or the empty text where toCivilTime yields nothing.
std::string yearText(const COleDateTime& date);

}  // namespace norvel
