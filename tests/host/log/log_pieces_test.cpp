// A log read in pieces at once must read exactly as the whole: the same records with the
// same numbers and offsets, the same header, the same findings (the capped ones with the
// same counts), the same QSOs and own station, wherever the cuts fall.
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/log/adif/AdifPieces.h"
#include "host/log/FindingCap.h"
#include "host/log/LogRead.h"
#include "host/log/country/DataFiles.h"
#include "tests/support/AdifRecords.h"
#include "tests/support/PluginPath.h"

namespace norvel::host {
namespace {

// Everything a reading keeps, in one text to compare.
std::string findingsText(const Findings& findings) {
  std::string out;
  for (const Finding& f : findings) {
    out += std::string(f.kind) + " " + std::to_string(f.record) + "@" + std::to_string(f.byte) + " +" + std::to_string(f.more) + " " +
           f.text + "\n";
  }
  return out;
}

std::string logText(const AdifLog& log, const std::string& records) {
  std::string out = "header:";
  for (const AdifField& f : log.header) out += " " + f.name + "=" + f.value;
  return out + "\ncomplete " + std::to_string(log.complete) + " records end " + std::to_string(log.recordsEnd) + "\n" +
         records + findingsText(log.findings);
}

std::string recordText(std::size_t number, const AdifRecordView& r) {
  std::string out = std::to_string(number) + "@" + std::to_string(r.offset) + ":";
  for (const AdifFieldView& f : r.fields) out += " " + std::string(f.name) + "=" + std::string(f.value);
  return out + "\n";
}

// Each record handed on, as text, with its number within its piece.
struct RecordTexts {
  std::vector<std::pair<std::size_t, std::string>> records;
  void operator()(const AdifRecordView& r) { records.emplace_back(r.number, recordText(0, r)); }
};

std::string readWhole(const std::string& text, AdifReadOptions options) {
  std::string records;
  const AdifLog log =
      testing::readAdif(text, options, [&](const AdifRecordView& r) { records += recordText(r.number, r); });
  return logText(log, records);
}

std::string readInPieces(const std::string& text, AdifReadOptions options, std::size_t pieces) {
  std::vector<RecordTexts> byPiece(pieces);
  AdifPieces read = readAdifPieces(text, options, byPiece);
  std::string records;
  for (std::size_t k = 0; k < read.recordsBefore.size(); ++k) {
    for (const auto& [number, record] : byPiece[k].records) {
      records += std::to_string(number + read.recordsBefore[k]) + record.substr(record.find('@'));
    }
  }
  return logText(read.log, records);
}

// A block of what real and damaged exports hold, cut anywhere by the pieces: values holding
// "<EOR>" as text, lengths taking in the next record, empty records, stray tags, a second
// header after a record and one further on, lower-case tags, a record without a call.
std::string troubledBlock(int n) {
  const std::string call = "K" + std::to_string(n) + "AA";
  return "<CALL:" + std::to_string(call.size()) + ">" + call + "<BAND:3>20m<EOR>\r\n" +
         "<COMMENT:14>type <EOR> now<CALL:4>W1AW<eor>\n" +
         "<CALL:20>K1AA<BAND:3>20m<EOR>\n<CALL:4>N1BB<EOR>" +
         "<EOR><EOR>\n" +
         "<x: stray < and <y> <CALL:4>DL1A<EOR>" +
         (n % 7 == 3 ? "<PROGRAMID:3>abc<EOH>" : "") +
         "<NAME:3>Bob<EOR>\n" +
         (n % 5 == 1 ? "<CALL:4>UA3X<EOR><APP_Q_EOF><ADIF_VER:5>3.1.4<EOH>\n" : "") + "<call:4>f5ab<band:3>40m<EOR>\n";
}

std::string troubledLog(int blocks) {
  std::string text = "Exported by hand\r\n<ADIF_VER:5>3.1.4 <EOH>\r\n";
  for (int n = 0; n < blocks; ++n) text += troubledBlock(n);
  return text;
}

struct PiecesCase {
  const char* what;
  std::string text;
  AdifReadOptions options;
};

TEST(AdifPieces, ReadAsTheWholeDoesWhereverTheyAreCut) {
  const std::vector<PiecesCase> cases = {
      {"troubled log", troubledLog(40), {}},
      {"troubled log cut short", troubledLog(40) + "<CALL:4>W1AW<BAND:3", {}},
      {"troubled log still being written", troubledLog(40) + "<CALL:4>W1AW<BAND:3", {.growing = true}},
      {"a header after the first piece's empty records", "<EOR>\n<EOR>\n<EOR>\n<A:1>x<EOH><CALL:4>W1AW<EOR>", {}},
      // More flaws of a kind than are listed, spread over every piece.
      {"flaws past the listed ones", "<CALL:4>W1AW<EOR>" + std::string(3000, '<') + "<CALL:4>K1AA<EOR>" +
                                         std::string(3000, '<') + "<CALL:4>N1BB<EOR>",
       {}},
  };
  for (const PiecesCase& c : cases) {
    const std::string whole = readWhole(c.text, c.options);
    for (std::size_t pieces = 2; pieces <= 13; ++pieces) {
      EXPECT_EQ(readInPieces(c.text, c.options, pieces), whole) << c.what << ", " << pieces << " pieces";
    }
  }
}

TEST(AdifPieces, TextWithoutTagsIsNoLogInAnyPieces) {
  const std::string text(100000, 'x');
  std::vector<RecordTexts> pieces(4);
  EXPECT_THROW(readAdifPieces(text, {}, pieces), AdifError);
  EXPECT_NO_THROW(readAdifPieces(text, {.growing = true}, pieces));
}

std::string qsoText(const QsoList& qsos) {
  std::string out;
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    const Qso q = qsos.at(i);
    out += std::to_string(q.record) + "@" + std::to_string(q.offset) + " " + std::to_string(q.time.dayCount) + " " +
           std::to_string(q.frequencyHz);
    for (const std::string_view t : {q.call, q.mode, q.sentReport, q.rcvdReport, q.sentExchange, q.rcvdExchange,
                                     q.country, q.continent, q.band}) {
      out += " [" + std::string(t) + "]";
    }
    out += "\n";
  }
  return out;
}

std::string readLogText(const std::string& text, LogReadOptions options) {
  QsoList qsos;
  // What the list held before stays first, and the new records are numbered after it.
  Qso earlier;
  earlier.record = 1;
  earlier.call = "EARLIER";
  qsos.add(earlier);
  const LogRead read = readLog(text, options, qsos);
  // And what a follower reads on afterwards goes after them.
  const std::string more =
      "<CALL:5>EA1ZZ<QSO_DATE:8>20240218<TIME_ON:4>0900<BAND:3>20m<MODE:3>PSK<SUBMODE:5>PSK63<EOR>\n"
      "<CALL:5>DL0XX<QSO_DATE:8>20240218<TIME_ON:4>0901<BAND:3>40m<MODE:3>PSK<SUBMODE:5>PSK31<EOR>\n";
  readLog(more, {.recordsBefore = options.recordsBefore + read.records, .bytesBefore = options.bytesBefore + text.size()}, qsos);
  return qsoText(qsos) + "records " + std::to_string(read.records) + " station " + read.station.stationCallsign + "/" +
         read.station.operatorCall + "/" + read.station.myDxcc + "\n" + findingsText(read.log.findings);
}

// The QSOs of a log with records no QSO can be made of, the own station named only far
// into it, and QSOs of every band and mode.
std::string qsoLog() {
  std::string text = "<ADIF_VER:5>3.1.4<EOH>\n";
  for (int n = 0; n < 3000; ++n) {
    const std::string call = "DL" + std::to_string(n) + "X";
    const char* band = n % 3 == 0 ? "20m" : n % 3 == 1 ? "40m" : "15m";
    text += "<CALL:" + std::to_string(call.size()) + ">" + call + "<QSO_DATE:8>20240217<TIME_ON:4>" +
            std::to_string(1000 + n % 1400).substr(0, 4) + "<BAND:3>" + band + "<MODE:3>PSK<SUBMODE:5>PSK31" +
            "<RST_SENT:3>599<RST_RCVD:3>579<SRX_STRING:2>" + std::to_string(10 + n % 90) + "<DXCC:3>230<CONT:2>EU";
    if (n == 2500) text += "<OPERATOR:5>UA3XY";
    if (n == 2700) text += "<STATION_CALLSIGN:6>UA3XYZ<MY_DXCC:2>54";
    text += "<EOR>\n";
    if (n % 400 == 7) text += "<NAME:3>Bob<EOR>\n";                       // no call: skipped
    if (n % 900 == 5) text += "<CALL:4>W1AW<FREQ:5>14.x1<EOR>\n";         // no band to be had: skipped
  }
  return text;
}

TEST(LogReadInPieces, MakesTheSameQsosFindingsAndStation) {
  const std::string text = qsoLog();
  const LogReadOptions whole{.recordsBefore = 1, .bytesBefore = 100, .pieces = 1};
  const std::string expected = readLogText(text, whole);
  ASSERT_NE(expected.find("station UA3XYZ/UA3XY/54"), std::string::npos) << expected.substr(expected.rfind("records"));
  ASSERT_NE(expected.find("skipped"), std::string::npos);
  ASSERT_NE(expected.find("[DL0XX] [BPSK31]"), std::string::npos);
  for (const std::size_t pieces : {std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
    LogReadOptions inPieces = whole;
    inPieces.pieces = pieces;
    EXPECT_EQ(readLogText(text, inPieces), expected) << pieces << " pieces";
  }
}

// The country file loading while the log is read: waited for once, by whichever piece
// maps a record first, and what it gives holds for every piece, as if it had been there
// from the start; a loading that failed makes no QSO, and says why once asked.
TEST(LogReadInPieces, WaitForTheCountryFileLoadingBeside) {
  std::ofstream("unreadable-cty.dat") << "no entity line\n";
  struct Case {
    const char* what;
    std::string countryFile;  // empty: the log's own countries
    bool fails;
  };
  const Case cases[] = {
      {"a country file", testing::besideExecutable("host-fixture-cty.dat"), false},
      {"the log's own countries", "", false},
      {"a country file that cannot be read", "unreadable-cty.dat", true},
  };
  const std::string text = qsoLog();
  for (const Case& c : cases) {
    DataFileOptions data;
    data.countryFile = c.countryFile;
    data.logCountries = c.countryFile.empty();
    data.wae = true;
    std::string notes;
    std::optional<CountryFile> loaded;
    if (!c.fails) loaded = loadCountryFile(data, notes);
    QsoList given;
    readLog(text, {.countries = loaded ? &*loaded : nullptr, .mapped = !c.fails, .pieces = 1}, given);
    ASSERT_EQ(given.empty(), c.fails) << c.what;
    if (!c.fails) {
      EXPECT_EQ(given.text(0, QsoList::kCountry) != "230", !c.countryFile.empty()) << c.what;
    }
    for (const std::size_t pieces : {std::size_t{1}, std::size_t{3}}) {
      CountriesLoading loading(data);
      QsoList qsos;
      const LogRead read = readLog(text, {.awaitCountries = &loading, .pieces = pieces}, qsos);
      EXPECT_EQ(qsoText(qsos), qsoText(given)) << c.what << ", " << pieces << " pieces";
      EXPECT_GT(read.records, qsos.size()) << c.what << ", " << pieces << " pieces";
      EXPECT_EQ(loading.failed(), c.fails) << c.what << ", " << pieces << " pieces";
      if (c.fails) {
        EXPECT_THROW(loading.countries(notes), CountryFileError) << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace norvel::host
