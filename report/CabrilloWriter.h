// Writes the run's QSOs as a Cabrillo 2.0 log under the header the operator set up, and
// tells the operator where it went.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "report/CabrilloLog.h"
#include "store/QsoArray.h"

namespace norvel {

// Extra header lines the operator keeps beside the report, copied into every report.
inline constexpr const char* kTemplateFileName = "cabrillo.ini";

// A report is written to "<report>.tmp-<process id>" beside the report, then takes the
// report's name in one step; such files, and "<report>.new" that earlier versions wrote,
// are removed before the next report when no writer holds them.
inline constexpr const char* kReportTrialInfix = ".tmp-";
inline constexpr const char* kOldReportTrialSuffix = ".new";

// "PS", "PM" or "PO" for the PSK speeds of the contest, "??" for any other mode.
const char* modeCode(std::string_view mode);

// The QSO's date and time as "2024-02-21 1445", or the empty text for a date that is none.
std::string cabrilloDateTime(const COleDateTime& time);

// One "QSO: " line, ended by CR LF, with sentCall in the sent-call column; a line break in
// any of its texts is printed as a blank.
std::string qsoLine(const QsoView& qso, std::string_view sentCall);

// Writes fileBase.cbr with qsos as they are now in the working folder and names it to the
// operator, or says it could not be written: the header lines, the template's bytes as
// they are, the QSO lines. An earlier report stays whole until the new one is. True when
// written; never throws.
bool produceReport(const CCabrilloLog& header, const CQsoArray& qsos, std::int32_t claimedScore, MessageSink& messages);

}  // namespace norvel
