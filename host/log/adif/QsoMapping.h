// An ADIF record as the host hands it to the plug-in: texts and numbers in the host's
// forms, with the worked station's country and continent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/log/adif/AdifReader.h"
#include "host/log/country/CountryFile.h"
#include "host/log/Findings.h"
#include "host/log/UtcTime.h"
#include "host/log/QsoList.h"

namespace norvel::host {

struct QsoReadOptions {
  // Refuse a record that cannot become a QSO, or lacks BAND, as a checked file must not.
  bool strict = false;
  // Where a band or frequency taken from the other is noted, and (outside strict reading) a
  // record that cannot become a QSO is listed ("skipped") instead of refused; null refuses.
  Findings* notes = nullptr;
  // The PSK a log meant that gives MODE PSK and never a SUBMODE, as ADIF names it ("PSK63");
  // empty: such a QSO is played as plain PSK, and noted.
  std::string_view submode = {};
  // The records are a Cabrillo log's QSO lines: notes and refusals name lines and columns.
  bool cabrilloLines = false;
};

// A record that cannot become a QSO; the message names the record.
struct QsoFieldError : AdifError {
  using AdifError::AdifError;
};

// Each field name of a record as its place among the fields a QSO is made of (a kind past
// them for any other), record after record, each name compared with the record before's.
class QsoFieldKinds {
 public:
  void of(const AdifRecordView& record, std::uint8_t* kinds);

 private:
  // The names of the record before, field by field, with their kinds.
  struct Spelling {
    std::string name;
    std::uint8_t kind = 0;
  };
  std::vector<Spelling> before_;
};

struct QsoMappingBuffers {
  std::string call, continent;  // folded to capitals
  char sentSerial[3] = {}, rcvdSerial[3] = {};  // a serial given its leading zeros
  QsoFieldKinds kinds;
};

// FREQ in megahertz as whole hertz; digits below a hertz are dropped. Throws
// std::invalid_argument for text that is not a frequency or does not fit 32 bits.
unsigned frequencyHertz(std::string_view megahertz);
// SUBMODE where given, else MODE, trimmed; PSK31, PSK63 and PSK125 in the host's names.
// A view into the arguments or a fixed table.
std::string_view hostMode(std::string_view mode, std::string_view submode);
// Whether a submode is one of the PSK submodes the contest's report names (PSK31, PSK63,
// PSK125, in any case).
bool isReportedPskSubmode(std::string_view submode);
// What of the text a report's QSO line cannot hold, for a robot nor for the host's own
// reader: "a control character" (C0, DEL, C1 as UTF-8), in a call also "a blank", which
// splits the line's columns; null when it can hold all of it.
const char* unwritableInReport(std::string_view text, bool isCall);
// The band without its unit: "20m" is "20", "70cm" is "70". A view into the argument.
std::string_view hostBand(std::string_view adifBand);

// The record as a QSO, its texts in place: they point into the record's text, the country
// file, fixed tables or the buffers, valid while those live and the buffers are not reused.
// With a country file the call is resolved there (an unknown call has empty country and
// continent); without one, the record's DXCC entity number and CONT are taken. The call
// is folded to capitals; a missing BAND comes from FREQ, a missing FREQ is the band's
// lower edge; a serial written as a number (STX, SRX) of one or two digits gets the leading
// zeros of the contest's three ("7" is "007"). Throws QsoFieldError for a record that cannot
// become a QSO, and for one whose call, reports or exchanges hold what the report's QSO line
// cannot (a control character; in the call a blank).
Qso mapQso(const AdifRecordView& record, const CountryFile* countries, const QsoReadOptions& options,
           QsoMappingBuffers& buffers);
// The record mapped onto the end of qsos. With options.notes (outside strict reading) a
// record that cannot become a QSO is listed there as skipped and false returned.
bool addQso(QsoList& qsos, const AdifRecordView& record, const CountryFile* countries, const QsoReadOptions& options,
            QsoMappingBuffers& buffers);

}  // namespace norvel::host
