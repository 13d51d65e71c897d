// Calendar dates and times of the log and the command line as the host's date record.
#pragma once

#include <string_view>

#include "api/HostTypes.h"

namespace norvel::host {

// The record for a UTC moment; the fraction of the day count is the time of day.
COleDateTime hostDate(int year, int month, int day, int hour, int minute, int second);

// ADIF's QSO_DATE (YYYYMMDD) with TIME_ON (HHMM or HHMMSS). Throws std::invalid_argument
// naming what is wrong.
COleDateTime adifDateTime(std::string_view date, std::string_view time);

// The command line's YYYY-MM-DD, optionally followed by a blank or T and HH:MM[:SS].
COleDateTime isoDateTime(std::string_view text);

}  // namespace norvel::host
