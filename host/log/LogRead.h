// The first step of every run: the log's text read record by record straight onto the
// list of QSOs, each text let go once mapped, so that a large log is never held field by
// field before the plug-in fills its store; a long one in pieces at once, on threads of
// their own, which make one list in file order.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "host/log/adif/AdifReader.h"
#include "host/log/QsoList.h"
#include "host/log/cabrillo/CabrilloReader.h"
#include "host/log/country/CountriesLoading.h"
#include "host/log/country/CountryFile.h"
#include "host/log/LogStation.h"

namespace norvel::host {

struct LogReadOptions {
  bool strict = false;
  // A Cabrillo log of any contest, its QSO lines split by their symmetry (CabrilloReadOptions).
  bool anyContest = false;
  bool growing = false;  // what a logger has written so far (see AdifReadOptions)
  const CountryFile* countries = nullptr;
  bool mapped = true;  // false: the records are read and counted, no QSO is made
  // Set while the country file is still loading: waited for before the first record is
  // mapped (the text is read meanwhile), it stands for countries, and a loading that
  // failed for mapped = false.
  CountriesLoading* awaitCountries = nullptr;
  // The text follows this many records and bytes already read: the records are numbered
  // and placed as in the whole log.
  std::size_t recordsBefore = 0, bytesBefore = 0;
  // An ADIF text is read in this many pieces at once; 0: as many as its size calls for
  // (adifPiecesFor). Strict reading reads it whole.
  std::size_t pieces = 0;
  // The PSK a log of MODE PSK without SUBMODE meant (see QsoReadOptions); empty: none.
  std::string_view submode = {};
};

struct LogRead {
  AdifLog log;  // its header, and the reader's findings followed by the mapping's
  LogStation station;
  std::size_t records = 0;  // read, QSOs or not
  // A Cabrillo log's header and claim (its findings are in log.findings); nothing for ADIF.
  std::optional<CabrilloLog> cabrillo;
};

// Adds the text's QSOs to the end of qsos, from an ADIF log or, told by its content, a
// Cabrillo log (whose QSO lines are its records). A record that cannot be a QSO is listed as
// skipped; in strict reading it is refused (QsoFieldError), once the whole text is read,
// so that a flaw the reader refuses comes first.
LogRead readLog(std::string_view text, const LogReadOptions& options, QsoList& qsos);

}  // namespace norvel::host
