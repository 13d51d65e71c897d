// The records of one piece of a log made QSOs on the end of a list, in file order: a reader
// hands each record straight here, and from here its QSO goes onto the list.
#pragma once

#include <cstddef>
#include <exception>

#include "host/log/adif/AdifReader.h"
#include "host/log/adif/QsoMapping.h"
#include "host/log/FindingCap.h"
#include "host/log/LogRead.h"
#include "host/log/LogStation.h"
#include "host/log/QsoList.h"

namespace norvel::host {

class RecordMapping {
 public:
  // expectedBytes: about how much text the piece holds, to make room for its QSOs;
  // cabrilloLines: the records are a Cabrillo log's QSO lines.
  RecordMapping(QsoList& qsos, const LogReadOptions& options, std::size_t expectedBytes, bool cabrilloLines = false)
      : qsos_(qsos), o_(options), expectedBytes_(expectedBytes), firstQso_(qsos.size()),
        mapping_{.strict = o_.strict, .notes = &recordNotes_, .submode = o_.submode, .cabrilloLines = cabrilloLines} {}
  RecordMapping(const RecordMapping&) = delete;
  RecordMapping& operator=(const RecordMapping&) = delete;

  // One record: what it says of the own station taken, its QSO added to the list, or (when
  // it can be none) listed as skipped.
  void operator()(const AdifRecordView& record);

  std::size_t records() const { return records_; }
  const LogStation& station() const { return station_; }
  Findings& notes() { return notes_; }
  // A record refused in strict reading: thrown once the whole text is read, so that a flaw
  // the reader refuses comes first.
  void rethrowRefusal() const {
    if (refused_) std::rethrow_exception(refused_);
  }

 private:
  void first(const AdifRecordView& record);
  void makeRoom(const AdifRecordView& record);

  QsoList& qsos_;
  const LogReadOptions& o_;
  const CountryFile* countries_ = nullptr;
  bool mapped_ = true;
  std::size_t expectedBytes_, firstQso_, firstOffset_ = 0, records_ = 0;
  Findings notes_, recordNotes_;
  FindingCap notesCap_{notes_};
  const QsoReadOptions mapping_;
  QsoMappingBuffers buffers_;
  LogStation station_;
  std::exception_ptr refused_;
};

}  // namespace norvel::host
