// Records as the tests keep them: copied out of the text a reader reads in place, so that
// a whole log can be looked at once it is read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/log/adif/AdifReader.h"
#include "text/Text.h"

namespace norvel::testing {

struct AdifRecord {
  std::size_t number = 0;  // 1-based, in file order
  std::size_t offset = 0;  // byte offset of its first field
  std::vector<host::AdifField> fields;  // names in capitals

  explicit AdifRecord(const host::AdifRecordView& r) : number(r.number), offset(r.offset) {
    fields.reserve(r.fields.size());
    for (const host::AdifFieldView& f : r.fields) fields.push_back({asciiUpper(f.name), std::string(f.value)});
  }
  AdifRecord(std::size_t n, std::size_t at, std::vector<host::AdifField> f)
      : number(n), offset(at), fields(std::move(f)) {}

  // The value of the field with this upper-case name, or null.
  const std::string* find(std::string_view name) const {
    for (const host::AdifField& f : fields) {
      if (f.name == name) return &f.value;
    }
    return nullptr;
  }

  // The record as a reader hands it on, its fields viewed in views.
  host::AdifRecordView view(std::vector<host::AdifFieldView>& views) const {
    views.clear();
    for (const host::AdifField& f : fields) views.push_back({f.name, f.value});
    return {number, offset, views};
  }
};

// A sink that keeps every record handed to it.
struct AdifRecords {
  std::vector<AdifRecord> records;
  void operator()(const host::AdifRecordView& r) { records.emplace_back(r); }
};

// A text read whole, each record given to eachRecord(record).
template <class EachRecord>
host::AdifLog readAdif(std::string_view text, host::AdifReadOptions options, EachRecord&& eachRecord) {
  host::AdifReader reader(text, options);
  while (const host::AdifRecordView* record = reader.next()) eachRecord(*record);
  return std::move(reader).log();
}

// A text read whole, with its records kept.
struct AdifLogRecords : host::AdifLog {
  std::vector<AdifRecord> records;
};

inline AdifLogRecords readAdifRecords(std::string_view text, host::AdifReadOptions options = {}) {
  AdifRecords kept;
  AdifLogRecords log{readAdif(text, options, kept), {}};
  log.records = std::move(kept.records);
  return log;
}

}  // namespace norvel::testing
