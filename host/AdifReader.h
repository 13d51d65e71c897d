// Reads the log every logging program exports: ADIF 3.1 text (.adi), an optional header
// ended by <EOH>, then records of <NAME:LENGTH[:TYPE]>value fields ended by <EOR>.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

struct AdifLog {
  std::vector<AdifField> header;
  std::vector<AdifRecord> records;
};

// A log that cannot be read; the message names the byte offset and line, or the record.
struct AdifError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

AdifLog readAdif(std::string_view text);
AdifLog readAdifFile(const std::string& path);

}  // namespace norvel::host
