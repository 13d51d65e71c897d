// The host stand-in's ADIF reader on arbitrary bytes: a log is read or refused with an
// AdifError, never anything else; what it reads, written out again, reads back the same;
// read in pieces at once it reads as it does whole; and every record goes through the QSO
// mapping and the country look-up without a fault.
// Frequencies that map must not depend on leading zeros or on digits below a hertz.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Fault.h"
#include "host/log/adif/AdifPieces.h"
#include "host/log/adif/AdifReader.h"
#include "host/log/country/CountryFile.h"
#include "host/log/adif/QsoMapping.h"
#include "tests/support/AdifRecords.h"

namespace {

using norvel::host::AdifError;
using norvel::host::AdifField;
using norvel::testing::AdifLogRecords;
using norvel::testing::AdifRecord;
using norvel::testing::readAdifRecords;

void require(bool holds, const char* what) {
  if (!holds) norvel::fuzz::fail("ADIF reader", what);
}

const norvel::host::CountryFile& countries() {
  static const norvel::host::CountryFile file = norvel::host::CountryFile::load(NORVEL_COUNTRY_FIXTURE);
  return file;
}

// Each value is followed by a byte that is no blank: a value that ends in "<EOR>" would
// otherwise end its record when a tag follows it, as a damaged length does.
void writeFields(std::string& out, const std::vector<AdifField>& fields) {
  for (const AdifField& f : fields) out += "<" + f.name + ":" + std::to_string(f.value.size()) + ">" + f.value + ";";
}

std::string written(const AdifLogRecords& log) {
  std::string out = "written again\n";
  writeFields(out, log.header);
  out += "<EOH>\n";
  for (const auto& r : log.records) {
    writeFields(out, r.fields);
    out += "<EOR>\n";
  }
  return out;
}

bool sameFields(const std::vector<AdifField>& a, const std::vector<AdifField>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].value != b[i].value) return false;
  }
  return true;
}

bool sameFindings(const norvel::host::Findings& a, const norvel::host::Findings& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].record != b[i].record || a[i].byte != b[i].byte || a[i].kind != b[i].kind || a[i].text != b[i].text ||
        a[i].more != b[i].more) {
      return false;
    }
  }
  return true;
}

// Cut into pieces wherever they fall, the text reads as it does whole.
void checkPieces(std::string_view text, const AdifLogRecords* whole) {
  for (const std::size_t pieces : {std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
    std::vector<norvel::testing::AdifRecords> byPiece(pieces);
    std::optional<norvel::host::AdifPieces> read;
    try {
      read = norvel::host::readAdifPieces(text, {}, byPiece);
    } catch (const AdifError&) {
    }
    require(read.has_value() == (whole != nullptr), "a text read in pieces is refused as the whole is");
    if (!whole) continue;
    require(sameFields(read->log.header, whole->header), "the header read in pieces is the whole's");
    require(sameFindings(read->log.findings, whole->findings), "the findings read in pieces are the whole's");
    std::size_t at = 0;
    for (std::size_t k = 0; k < read->recordsBefore.size(); ++k) {
      for (const AdifRecord& r : byPiece[k].records) {
        require(at < whole->records.size() && r.number + read->recordsBefore[k] == whole->records[at].number &&
                    r.offset == whole->records[at].offset && sameFields(r.fields, whole->records[at].fields),
                "each record read in pieces is the whole's");
        ++at;
      }
    }
    require(at == whole->records.size(), "as many records read in pieces");
  }
}

std::optional<unsigned> hertz(const std::string& megahertz) {
  try {
    return norvel::host::frequencyHertz(megahertz);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

void checkFrequency(const std::string& megahertz) {
  const auto h = hertz(megahertz);
  if (!h) return;
  const std::string_view text = megahertz;
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  const std::string trimmed(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
  require(hertz("0" + trimmed) == h, "a leading zero changes a frequency");
  const std::size_t dot = trimmed.find('.');
  if (dot == std::string::npos) {
    require(hertz(trimmed + ".0") == h, "a fraction of zero changes a frequency");
  } else if (trimmed.size() - dot - 1 >= 6) {
    require(hertz(trimmed + "9") == h, "a digit below a hertz changes a frequency");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  norvel::fuzz::keepFaultChannel();
  countries();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  AdifLogRecords log;
  try {
    log = readAdifRecords(text);
  } catch (const AdifError&) {
    checkPieces(text, nullptr);
    return 0;
  }
  checkPieces(text, &log);

  // A record of nothing but damaged tags is one (its QSO was lost), but has no field to
  // write again.
  const AdifLogRecords again = readAdifRecords(written(log));
  require(sameFields(again.header, log.header), "the header reads back the same");
  std::size_t readBack = 0;
  for (std::size_t i = 0; i < log.records.size(); ++i) {
    const auto& r = log.records[i];
    if (!r.fields.empty()) {
      require(readBack < again.records.size() && sameFields(again.records[readBack].fields, r.fields),
              "each record reads back the same");
      ++readBack;
    }
    require(r.number == i + 1, "records are numbered from 1 in file order");
    require(r.offset < text.size() && text[r.offset] == '<', "a record's offset is its first tag");

    std::vector<norvel::host::AdifFieldView> fields;
    const norvel::host::AdifRecordView view = r.view(fields);
    for (const norvel::host::CountryFile* file : {static_cast<const norvel::host::CountryFile*>(nullptr), &countries()}) {
      norvel::host::QsoMappingBuffers buffers;
      try {
        norvel::host::mapQso(view, file, {}, buffers);
      } catch (const norvel::host::QsoFieldError&) {
      }
    }
    if (const std::string* call = r.find("CALL")) countries().resolve(*call);
    if (const std::string* freq = r.find("FREQ")) checkFrequency(*freq);
  }
  require(readBack == again.records.size(), "as many records read back");

  // A logger still writing the file: what is read of its whole records is what the whole
  // text holds up to there. A length judged damaged by the tag after the <EOR> it takes in
  // is judged on what is written after the records: there the prefix may read otherwise.
  const AdifLogRecords growing = readAdifRecords(text, {.growing = true});
  require(growing.complete <= text.size(), "whole records end inside the text");
  for (const norvel::host::Finding& f : growing.findings) {
    if (f.text.find("which takes in the <EOR>") != std::string::npos) return 0;
  }
  const AdifLogRecords prefix = readAdifRecords(text.substr(0, growing.complete), {.growing = true});
  require(prefix.records.size() == growing.records.size(), "the whole records read again from their prefix");
  return 0;
}
