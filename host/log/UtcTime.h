// UTC moments of the log and the command line: as the host's date record, as seconds since
// 1970, and as text. The one home of the host's epoch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "api/HostTypes.h"

namespace norvel::host {

// Seconds since 1970-01-01 00:00 UTC.
using UtcSeconds = std::int64_t;

// The host's day count (days since 1899-12-30, the fraction the time of day) in seconds,
// rounded to the nearest second.
UtcSeconds utcSecondsFromDayCount(double dayCount);
// The clock hour a moment falls in, as its start.
UtcSeconds hourOf(UtcSeconds t);
// "2024-02-17 12:07:30" UTC; "2024-02-17 12:07" (minutes) or "12:07" (time of day only).
std::string utcDateSecond(UtcSeconds t);
std::string utcDateMinute(UtcSeconds t);
std::string utcTimeMinute(UtcSeconds t);

// The record for a UTC moment; the fraction of the day count is the time of day.
COleDateTime hostDate(int year, int month, int day, int hour, int minute, int second);
// The record of a moment in seconds since 1970.
COleDateTime hostDateOfSeconds(UtcSeconds t);

// ADIF's QSO_DATE (YYYYMMDD) with TIME_ON (HHMM or HHMMSS). Throws std::invalid_argument
// naming what is wrong.
COleDateTime adifDateTime(std::string_view date, std::string_view time);

// The command line's YYYY-MM-DD, optionally followed by a blank or T and HH:MM[:SS].
COleDateTime isoDateTime(std::string_view text);

}  // namespace norvel::host
