// Reads a Cabrillo contest log, versions 2.0 and 3.0 as contest robots accept them: header
// tags, then QSO lines, each handed on as a record of ADIF-named fields so that the host
// plays it as it plays an ADIF record. What a robot would object to comes back as findings.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/log/adif/AdifReader.h"
#include "host/log/Findings.h"

namespace norvel::host {

struct CabrilloTag {
  std::string name;   // upper case: tags are case-insensitive
  std::string value;  // without the blanks around it
  std::size_t line = 0;
  std::size_t byte = 0;  // where its line starts
};

struct CabrilloLog {
  std::string version;  // START-OF-LOG's value: "2.0", "3.0"
  // Every header tag in file order, START-OF-LOG and END-OF-LOG included; a repeated tag
  // (ADDRESS, SOAPBOX) once for each of its lines.
  std::vector<CabrilloTag> header;
  // CLAIMED-SCORE when it is a whole number, for the host to hold against the plug-in's.
  std::optional<long long> claimedScore;
  std::size_t qsos = 0;  // QSO lines handed on as records
  Findings findings;

  // The first tag of this upper-case name, or null.
  const CabrilloTag* find(std::string_view name) const;
};

struct CabrilloReadOptions {
  // Refuse the file at a line that cannot be read, naming it, instead of passing it over.
  bool strict = false;
  // Read any contest's QSO line, split by its symmetry (CabrilloQsoLine::readAnyContest),
  // instead of this contest's layout: a sponsor's cross-check of other contests' logs.
  bool anyContest = false;
};

// A file that is no Cabrillo log, is not text, or (strictly) has a line that cannot be
// read; the message names the line.
struct CabrilloError : AdifError {
  using AdifError::AdifError;
};

// Whether the text starts as a Cabrillo log: its first line that is not blank starts with
// START-OF-LOG: (in any case, after a byte order mark). The reader also reads a log that
// lost that line (readsAsCabrillo).
bool isCabrillo(std::string_view text);

// Reads the log line by line (see CabrilloText for its encodings and line ends), handing on
// each QSO line as a record numbered by its line, at its line's byte offset, with the fields
// FREQ (MHz, from kHz) or only BAND (for a band of 50 MHz and up), MODE and SUBMODE,
// QSO_DATE, TIME_ON, STATION_CALLSIGN, RST_SENT, STX, CALL, RST_RCVD and SRX (the serials
// are numbers, as ADIF's STX and SRX).
// Findings, by kind (weights in host/log/Findings.h): bad-line, x-qso, short-qso, time-order,
// vhf-in-khz, mode-code, missing-tag, claimed-score, long-header, log-version, after-end.
class CabrilloReader {
 public:
  // Throws CabrilloError for text that is not a Cabrillo log.
  CabrilloReader(std::string_view text, const CabrilloReadOptions& options);
  ~CabrilloReader();
  CabrilloReader(const CabrilloReader&) = delete;
  CabrilloReader& operator=(const CabrilloReader&) = delete;

  // The next QSO line's record, valid until the next call; null once the log is read.
  const AdifRecordView* next();
  // Once next has said there is no more: the header, the claim and the findings.
  CabrilloLog log() &&;

 private:
  class Lines;
  std::unique_ptr<Lines> lines_;
};

// The whole log, each QSO line's record given to eachQso(record) as it is read.
template <class EachQso>
CabrilloLog readCabrillo(std::string_view text, const CabrilloReadOptions& options, EachQso&& eachQso) {
  CabrilloReader reader(text, options);
  while (const AdifRecordView* qso = reader.next()) eachQso(*qso);
  return std::move(reader).log();
}

}  // namespace norvel::host
