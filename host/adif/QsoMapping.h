// An ADIF record as the host hands it to the plug-in: texts and numbers in the host's
// forms, with the worked station's country and continent.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/adif/AdifReader.h"
#include "host/country/CountryFile.h"
#include "host/adif/Findings.h"
#include "host/adif/HostDate.h"
#include "loader/HostCalls.h"

namespace norvel::host {

struct HostQso : HeldQso {
  std::size_t record = 0;  // its number in the log
  std::size_t offset = 0;  // the byte where its record starts
};

struct QsoReadOptions {
  // Refuse a record that cannot become a QSO, or lacks BAND, as a checked file must not.
  bool strict = false;
  // Where a band or frequency taken from the other is noted, and (outside strict reading) a
  // record that cannot become a QSO is listed ("skipped") instead of refused; null refuses.
  Findings* notes = nullptr;
};

// A record that cannot become a QSO; the message names the record.
struct QsoFieldError : AdifError {
  using AdifError::AdifError;
};

// A QSO mapped in place: its texts point into the record's text, the country file, fixed
// tables or the buffers; valid while those live and the buffers are not reused.
struct QsoFields {
  std::string_view call, mode, sentReport, rcvdReport, sentExchange, rcvdExchange, country, continent, band;
  COleDateTime time = kNullDate;
  unsigned frequencyHz = 0;
};

struct QsoMappingBuffers {
  std::string call, continent;  // folded to capitals
};

// FREQ in megahertz as whole hertz; digits below a hertz are dropped. Throws
// std::invalid_argument for text that is not a frequency or does not fit 32 bits.
unsigned frequencyHertz(std::string_view megahertz);
// SUBMODE where given, else MODE; PSK31, PSK63 and PSK125 in the host's names.
std::string hostMode(std::string_view mode, std::string_view submode);
// The band without its unit: "20m" is "20", "70cm" is "70".
std::string hostBand(std::string_view adifBand);

// With a country file the call is resolved there (an unknown call has empty country and
// continent); without one, the record's DXCC entity number and CONT are taken. The call
// is folded to capitals; a missing BAND comes from FREQ, a missing FREQ is the band's
// lower edge. Throws QsoFieldError for a record that cannot become a QSO.
HostQso hostQso(const AdifRecord& record, const CountryFile* countries, const QsoReadOptions& options = {});
// As hostQso, without a copy of any text: for a log read record by record.
QsoFields mapQso(const AdifRecordView& record, const CountryFile* countries, const QsoReadOptions& options,
                 QsoMappingBuffers& buffers);
// In file order; with options.notes (outside strict reading) records that cannot become
// QSOs are skipped and listed there.
std::vector<HostQso> hostQsos(const std::vector<AdifRecord>& records, const CountryFile* countries,
                              const QsoReadOptions& options = {});

}  // namespace norvel::host
