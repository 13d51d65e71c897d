// Reads the log every logging program exports: ADIF 3.1 text (.adi), an optional header
// ended by <EOH>, then records of <NAME:LENGTH[:TYPE]>value fields ended by <EOR>.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/log/Findings.h"

namespace norvel::host {

struct AdifField {
  std::string name;  // upper case: field names are case-insensitive
  std::string value;
};

// A field as it stands in the text: the name in the file's letter case.
struct AdifFieldView {
  std::string_view name;
  std::string_view value;
};

// A record read in place, valid while the text is and until the next record is read.
struct AdifRecordView {
  std::size_t number = 0;  // 1-based, in file order
  std::size_t offset = 0;  // byte offset of its first field
  std::span<const AdifFieldView> fields;

  // The value of the field with this upper-case name (in any case in the file), or null.
  const std::string_view* find(std::string_view name) const;
};

struct AdifLog {
  std::vector<AdifField> header;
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

// A text that holds no ADIF field tag at all: no ADIF file, whatever else it may be.
struct NoAdifTagError : AdifError {
  using AdifError::AdifError;
};

// A long log read in pieces at once (see AdifPieces.h). Just after an <EOR> that ends a
// record (one followed by the next tag) reading starts afresh whatever came before: no
// value can take such an end in, so a piece cut there reads as it does in the whole.
// The first such place after `from`, or text.size().
std::size_t recordBoundaryAfter(std::string_view text, std::size_t from);

// What a piece [begin, end) of the text holds, cut at such places, read as the whole text
// reads it; its records and findings are numbered from 1 within the piece.
struct AdifPiece {
  AdifLog log;  // its findings, where its complete records end; the header for the first piece
  std::size_t records = 0;
  bool sawTag = false;
  // <EOH> met before the piece's first record: the log's header if no record came before
  // the piece, else a second header.
  struct EarlyHeader {
    std::size_t at = 0;
    std::vector<AdifField> fields;
  };
  std::vector<EarlyHeader> earlyHeaders;
};

// Reads a text, or a piece of it, one record at a time, so that a large log is never held
// field by field: each record is read in place and handed on before the next is read.
class AdifReader {
 public:
  AdifReader(std::string_view text, AdifReadOptions options) : AdifReader(text, 0, text.size(), options) {}
  AdifReader(std::string_view text, std::size_t begin, std::size_t end, AdifReadOptions options);
  ~AdifReader();
  AdifReader(const AdifReader&) = delete;
  AdifReader& operator=(const AdifReader&) = delete;

  // The next record, valid until the next call; null once the text is read. Throws
  // AdifError in strict reading at the first flaw.
  const AdifRecordView* next();
  // Once next has said there is no more: what the piece held besides its records.
  AdifPiece piece() &&;
  // The same of a text read whole. Throws AdifError when the text holds no field tag at
  // all (it is no ADIF file).
  AdifLog log() &&;

 private:
  class Parser;
  std::unique_ptr<Parser> parser_;
};

// The pieces of one text, in order, as one log: the findings numbered as in the whole.
// Throws NoAdifTagError when none of them holds a field tag.
AdifLog joinAdifPieces(std::vector<AdifPiece>& pieces, AdifReadOptions options);

}  // namespace norvel::host
