#include "host/log/LogRead.h"

#include <deque>
#include <exception>
#include <mutex>
#include <vector>

#include "host/log/adif/AdifPieces.h"
#include "host/log/FindingCap.h"
#include "host/log/adif/QsoMapping.h"

namespace norvel::host {
namespace {

// The country file that may still be loading: waited for once, by whichever piece first
// has a record to map.
class CountriesGate {
 public:
  explicit CountriesGate(const LogReadOptions& o) : await_(o.awaitCountries), countries_(o.countries), mapped_(o.mapped) {}
  void wait() {
    std::call_once(once_, [this] {
      if (await_) await_(countries_, mapped_);
    });
  }
  const CountryFile* countries() const { return countries_; }
  bool mapped() const { return mapped_; }

 private:
  std::once_flag once_;
  const std::function<void(const CountryFile*&, bool&)>& await_;
  const CountryFile* countries_;
  bool mapped_;
};

// The records of one piece of the text made QSOs on the end of a list, in file order.
class RecordMapping {
 public:
  RecordMapping(QsoList& qsos, CountriesGate& gate, const LogReadOptions& o, std::size_t expectedBytes)
      : qsos_(qsos), gate_(gate), o_(o), expectedBytes_(expectedBytes), firstQso_(qsos.size()) {}
  RecordMapping(const RecordMapping&) = delete;
  RecordMapping& operator=(const RecordMapping&) = delete;

  void operator()(const AdifRecordView& r) {
    if (records_ == 0) {
      gate_.wait();
      firstOffset_ = r.offset;
    }
    ++records_;
    // Once a few records show their size and how many of them are QSOs, room for all of
    // them: no copy of the list as it grows, and none for records that are no QSO.
    constexpr std::size_t kSampleRecords = 1000;
    if (records_ == kSampleRecords && r.offset > firstOffset_) {
      qsos_.reserve(qsos_.size() + expectedBytes_ / (r.offset - firstOffset_) * (qsos_.size() - firstQso_) * 11 / 10);
    }
    station_.take(r);
    if (!gate_.mapped() || refused_) return;
    AdifRecordView placed = r;
    placed.number += o_.recordsBefore;
    placed.offset += o_.bytesBefore;
    try {
      addQso(qsos_, placed, gate_.countries(), mapping_, buffers_);
    } catch (const QsoFieldError&) {
      refused_ = std::current_exception();
    }
    for (Finding& f : recordNotes_) notesCap_.add(std::move(f));
    recordNotes_.clear();
  }

  std::size_t records() const { return records_; }
  const LogStation& station() const { return station_; }
  Findings& notes() { return notes_; }
  // A record refused in strict reading: thrown once the whole text is read, so that a flaw
  // the reader refuses comes first.
  void rethrowRefusal() const {
    if (refused_) std::rethrow_exception(refused_);
  }

 private:
  QsoList& qsos_;
  CountriesGate& gate_;
  const LogReadOptions& o_;
  std::size_t expectedBytes_, firstQso_, firstOffset_ = 0, records_ = 0;
  Findings notes_, recordNotes_;
  FindingCap notesCap_{notes_};
  const QsoReadOptions mapping_{.strict = o_.strict, .notes = &recordNotes_};
  QsoMappingBuffers buffers_;
  LogStation station_;
  std::exception_ptr refused_;
};

}  // namespace

LogRead readLog(std::string_view text, const LogReadOptions& o, QsoList& qsos) {
  LogRead read;
  CountriesGate gate(o);
  Findings mappingNotes;
  FindingCap mappingCap(mappingNotes);
  // A logger writes ADIF as it goes; a Cabrillo log is written whole.
  if (!o.growing && isCabrillo(text)) {
    RecordMapping mapping(qsos, gate, o, text.size());
    CabrilloLog cabrillo = readCabrillo(text, {.strict = o.strict}, mapping);
    mapping.rethrowRefusal();
    read.log.findings = std::move(cabrillo.findings);
    cabrillo.findings.clear();
    read.cabrillo = std::move(cabrillo);
    read.records = mapping.records();
    read.station = mapping.station();
    for (Finding& f : mapping.notes()) mappingCap.add(std::move(f));
  } else {
    // Strict reading names the first flaw by the record's number in the whole log.
    const std::size_t pieces = o.strict ? 1 : o.pieces ? o.pieces : adifPiecesFor(text.size());
    // The first piece's QSOs go straight onto the list, the others' onto lists of their own.
    std::vector<QsoList> later(pieces - 1);
    std::deque<RecordMapping> mappings;
    for (std::size_t k = 0; k < pieces; ++k) mappings.emplace_back(k == 0 ? qsos : later[k - 1], gate, o, text.size() / pieces);
    AdifPieces read_ = readAdifPieces(text, {.strict = o.strict, .growing = o.growing}, mappings);
    read.log = std::move(read_.log);
    for (std::size_t k = 0; k < read_.recordsBefore.size(); ++k) {
      RecordMapping& mapping = mappings[k];
      mapping.rethrowRefusal();
      const std::size_t before = read_.recordsBefore[k];
      if (k > 0) qsos.append(std::move(later[k - 1]), before);
      read.records += mapping.records();
      read.station.takeAfter(mapping.station());
      for (Finding& f : mapping.notes()) {
        if (f.record) f.record += before;
        mappingCap.add(std::move(f));
      }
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
