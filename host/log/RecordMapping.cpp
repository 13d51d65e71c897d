#include "host/log/RecordMapping.h"

#include "host/log/country/CountriesLoading.h"

namespace norvel::host {

void RecordMapping::operator()(const AdifRecordView& r) {
  if (records_ == 0) first(r);
  ++records_;
  makeRoom(r);
  station_.take(r);
  if (!mapped_ || refused_) return;
  AdifRecordView placed = r;
  placed.number += o_.recordsBefore;
  placed.offset += o_.bytesBefore;
  try {
    addQso(qsos_, placed, countries_, mapping_, buffers_);
  } catch (const QsoFieldError&) {
    refused_ = std::current_exception();
  }
  for (Finding& f : recordNotes_) notesCap_.add(std::move(f));
  recordNotes_.clear();
}

// The country file that may still be loading is waited for before the first QSO is made.
void RecordMapping::first(const AdifRecordView& r) {
  firstOffset_ = r.offset;
  if (o_.awaitCountries) {
    countries_ = o_.awaitCountries->wait();
    mapped_ = !o_.awaitCountries->failed();
  } else {
    countries_ = o_.countries;
    mapped_ = o_.mapped;
  }
}

// Once a few records show their size and how many of them are QSOs, room for all of them:
// no copy of the list as it grows, and none for records that are no QSO.
void RecordMapping::makeRoom(const AdifRecordView& r) {
  constexpr std::size_t kSampleRecords = 1000;
  if (records_ == kSampleRecords && r.offset > firstOffset_) {
    qsos_.reserve(qsos_.size() + expectedBytes_ / (r.offset - firstOffset_) * (qsos_.size() - firstQso_) * 11 / 10);
  }
}

}  // namespace norvel::host
