#include "host/log/LogRead.h"

#include <deque>
#include <vector>

#include "host/log/adif/AdifPieces.h"
#include "host/log/cabrillo/CabrilloHeader.h"
#include "host/log/cabrillo/CabrilloText.h"
#include "host/log/FindingCap.h"
#include "host/log/RecordMapping.h"

namespace norvel::host {
namespace {

// A Cabrillo log's QSO lines, read as records.
void readCabrilloLog(std::string_view text, const LogReadOptions& o, QsoList& qsos, LogRead& read,
                     FindingCap& mappingNotes) {
  RecordMapping mapping(qsos, o, text.size(), true);
  CabrilloReader reader(text, {.strict = o.strict, .anyContest = o.anyContest});
  SentCalls sentCalls;
  while (const AdifRecordView* record = reader.next()) {
    mapping(*record);
    sentCalls.take(*record);
  }
  mapping.rethrowRefusal();
  CabrilloLog cabrillo = std::move(reader).log();
  if (auto mismatch = sentCalls.mismatch(cabrillo)) cabrillo.findings.push_back(std::move(*mismatch));
  read.log.findings = std::move(cabrillo.findings);
  cabrillo.findings.clear();
  read.cabrillo = std::move(cabrillo);
  read.records = mapping.records();
  read.station = mapping.station();
  for (Finding& f : mapping.notes()) mappingNotes.add(std::move(f));
}

// An ADIF log in pieces at once: the first piece's QSOs go straight onto the list, the
// others' onto lists of their own, appended in file order.
void readAdifLog(std::string_view text, const LogReadOptions& o, QsoList& qsos, LogRead& read,
                 FindingCap& mappingNotes) {
  // Strict reading names the first flaw by the record's number in the whole log.
  const std::size_t pieces = o.strict ? 1 : o.pieces ? o.pieces : adifPiecesFor(text.size());
  std::vector<QsoList> later(pieces - 1);
  std::deque<RecordMapping> mappings;
  for (std::size_t k = 0; k < pieces; ++k) mappings.emplace_back(k == 0 ? qsos : later[k - 1], o, text.size() / pieces);
  AdifPieces inPieces = readAdifPieces(text, {.strict = o.strict, .growing = o.growing}, mappings);
  read.log = std::move(inPieces.log);
  for (std::size_t k = 0; k < inPieces.recordsBefore.size(); ++k) {
    RecordMapping& mapping = mappings[k];
    mapping.rethrowRefusal();
    const std::size_t before = inPieces.recordsBefore[k];
    if (k > 0) qsos.append(std::move(later[k - 1]), before);
    read.records += mapping.records();
    read.station.takeAfter(mapping.station());
    for (Finding& f : mapping.notes()) {
      if (f.record) f.record += before;
      mappingNotes.add(std::move(f));
    }
  }
}

}  // namespace

LogRead readLog(std::string_view text, const LogReadOptions& o, QsoList& qsos) {
  LogRead read;
  Findings mappingNotes;
  FindingCap mappingCap(mappingNotes);
  // A logger writes ADIF as it goes; a Cabrillo log is written whole. One that lost its
  // first line is told by its lines once it proves to hold no ADIF at all.
  if (!o.growing && isCabrillo(text)) {
    readCabrilloLog(text, o, qsos, read, mappingCap);
  } else {
    try {
      readAdifLog(text, o, qsos, read, mappingCap);
    } catch (const NoAdifTagError&) {
      if (o.growing || !readsAsCabrillo(text)) throw;
      read = LogRead();
      readCabrilloLog(text, o, qsos, read, mappingCap);
    }
  }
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
