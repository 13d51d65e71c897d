#include "host/run/LogRead.h"

#include <exception>

#include "host/adif/FindingCap.h"
#include "host/adif/QsoMapping.h"

namespace norvel::host {

LogRead readLog(std::string_view text, const LogReadOptions& o, QsoList& qsos) {
  LogRead read;
  Findings mappingNotes, recordNotes;
  FindingCap mappingCap(mappingNotes);
  const QsoReadOptions mapping{.strict = o.strict, .notes = &recordNotes};
  QsoMappingBuffers buffers;
  std::exception_ptr refused;
  std::size_t firstQso = 0;
  const AdifRecordSink eachRecord = [&](const AdifRecordView& r) {
    ++read.records;
    // Once a few records show their size and how many of them are QSOs, room for all of
    // them: no copy of the list as it grows, and none for records that are no QSO.
    constexpr std::size_t kSampleRecords = 1000;
    if (read.records == 1) firstQso = qsos.size();
    if (read.records == kSampleRecords && r.offset > 0) {
      qsos.reserve(qsos.size() + text.size() / r.offset * (qsos.size() - firstQso) * 11 / 10);
    }
    if (!o.mapped) return;
    read.station.take(r);
    if (refused) return;
    AdifRecordView placed = r;
    placed.number += o.recordsBefore;
    placed.offset += o.bytesBefore;
    try {
      addQso(qsos, placed, o.countries, mapping, buffers);
    } catch (const QsoFieldError&) {
      refused = std::current_exception();
    }
    for (Finding& f : recordNotes) mappingCap.add(std::move(f));
    recordNotes.clear();
  };
  // A logger writes ADIF as it goes; a Cabrillo log is written whole.
  if (!o.growing && isCabrillo(text)) {
    CabrilloLog cabrillo = readCabrillo(text, {.strict = o.strict}, eachRecord);
    read.log.findings = std::move(cabrillo.findings);
    cabrillo.findings.clear();
    read.cabrillo = std::move(cabrillo);
  } else {
    read.log = readAdif(text, {.strict = o.strict, .growing = o.growing}, eachRecord);
  }
  if (refused) std::rethrow_exception(refused);
  for (Finding& f : read.log.findings) {
    if (f.record) f.record += o.recordsBefore;
    f.byte += o.bytesBefore;
  }
  read.log.findings.insert(read.log.findings.end(), mappingNotes.begin(), mappingNotes.end());
  if (read.cabrillo) {
    for (Finding& f : read.log.findings) f.byLine = true;
  }
  return read;
}

}  // namespace norvel::host
