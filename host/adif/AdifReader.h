// Reads the log every logging program exports: ADIF 3.1 text (.adi), an optional header
// ended by <EOH>, then records of <NAME:LENGTH[:TYPE]>value fields ended by <EOR>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/adif/Findings.h"

namespace norvel::host {

struct AdifField {
  std::string name;  // upper case: field names are case-insensitive
  std::string value;
};

struct AdifRecord {
  std::size_t number = 0;  // 1-based, in file order
  std::size_t offset = 0;  // byte offset of its first field
  std::vector<AdifField> fields;

  // The value of the field with this upper-case name, or null when the record has none.
  const std::string* find(std::string_view name) const;
};

// A field as it stands in the text: the name in the file's letter case.
struct AdifFieldView {
  std::string_view name;
  std::string_view value;
};

// A record read in place, valid while the text is and until the next record is read.
struct AdifRecordView {
  std::size_t number = 0;
  std::size_t offset = 0;
  std::span<const AdifFieldView> fields;
  // What a reader a thread ahead made of each field's name (see readAdifAhead); else empty.
  std::span<const std::uint8_t> kinds = {};

  // The value of the field with this upper-case name (in any case in the file), or null.
  const std::string_view* find(std::string_view name) const;
};

struct AdifLog {
  std::vector<AdifField> header;
  std::vector<AdifRecord> records;
  // What was passed over to read the rest: stray tags, a second header, a damaged or
  // unfinished record. Empty in strict reading, which refuses the file instead.
  Findings findings;
  // Bytes up to the end of the last whole record (or header): where a growing file's
  // unfinished tail begins.
  std::size_t complete = 0;
  // Bytes up to the end of the last <EOR> (0 before the first), empty records included.
  std::size_t recordsEnd = 0;
};

struct AdifReadOptions {
  // Refuse the file at its first flaw, naming it, instead of passing it over.
  bool strict = false;
  // The text is what a logger has written so far: an unfinished tail is no record yet and
  // no finding, and a text without tags so far is no error.
  bool growing = false;
};

// A log that cannot be read; the message names the byte offset and line, or the record.
struct AdifError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws AdifError when the text holds no field tag at all (it is no ADIF file), and in
// strict reading at the first flaw.
AdifLog readAdif(std::string_view text, AdifReadOptions options = {});
// As above, but each record goes to eachRecord as it is read instead of into the log's
// records, so that a large log is never held field by field.
using AdifRecordSink = std::function<void(const AdifRecordView&)>;
AdifLog readAdif(std::string_view text, AdifReadOptions options, const AdifRecordSink& eachRecord);

}  // namespace norvel::host
