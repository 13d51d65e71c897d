// The Cabrillo reader: logs written for the tests in both versions, the faults real files bring,
// what a contest robot objects to, and the plug-in's own report read back against the log it came from.
#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ErrorText.h"
#include "host/log/adif/AdifReader.h"
#include "host/log/adif/QsoMapping.h"
#include "host/log/cabrillo/CabrilloKinds.h"
#include "host/log/cabrillo/CabrilloReader.h"
#include "host/log/LogRead.h"
#include "tests/support/AdifRecords.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PluginPath.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::AdifRecord;

std::string fixture(const std::string& name) {
  const std::string bytes = testing::fileBytes(testing::besideExecutable("host-cabrillo-" + name));
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

struct ReadBack {
  CabrilloLog log;
  std::vector<AdifRecord> records;
};

ReadBack read(std::string_view text, CabrilloReadOptions options = {}) {
  ReadBack back;
  back.log = readCabrillo(text, options, [&](const AdifRecordView& r) { back.records.emplace_back(r); });
  return back;
}

// A record's QSO as the host maps it, its texts copied out of the list that holds them.
struct MappedQso {
  std::string call, band, mode, sentReport, sentExchange, rcvdReport, rcvdExchange;
  unsigned frequencyHz = 0;
};

MappedQso hostQso(const AdifRecord& r, const CountryFile* countries, const QsoReadOptions& options = {}) {
  std::vector<AdifFieldView> fields;
  QsoList list;
  QsoMappingBuffers buffers;
  if (!addQso(list, r.view(fields), countries, options, buffers)) return {};
  const Qso q = list.at(0);
  return {std::string(q.call),       std::string(q.band),       std::string(q.mode),         std::string(q.sentReport),
          std::string(q.sentExchange), std::string(q.rcvdReport), std::string(q.rcvdExchange), q.frequencyHz};
}

// "14: FREQ=14.072 BAND=20m ...": the record's number (its line), then its fields in order.
std::string layout(const AdifRecord& r) {
  std::string out = std::to_string(r.number) + ":";
  for (const AdifField& f : r.fields) out += " " + f.name + "=" + f.value;
  return out;
}

std::vector<std::string> layouts(const ReadBack& back) {
  std::vector<std::string> out;
  for (const AdifRecord& r : back.records) out.push_back(layout(r));
  return out;
}

// "kind@record" for each finding, in order.
std::vector<std::string> kinds(const Findings& findings) {
  std::vector<std::string> out;
  for (const Finding& f : findings) out.push_back(std::string(f.kind) + "@" + std::to_string(f.record));
  return out;
}

std::vector<std::string> headerLayout(const CabrilloLog& log) {
  std::vector<std::string> out;
  for (const CabrilloTag& t : log.header) out.push_back(std::to_string(t.line) + " " + t.name + "=" + t.value);
  return out;
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "the fixture has no \"" << from << "\"";
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(CabrilloLog, Version2ReadsEveryQsoLineAsAnAdifRecordAtItsLine) {
  const std::string text = fixture("log-2.0.cbr");
  const ReadBack back = read(text);
  EXPECT_EQ(back.log.version, "2.0");
  EXPECT_EQ(back.log.claimedScore, 12);
  EXPECT_THAT(kinds(back.log.findings), IsEmpty());
  EXPECT_THAT(layouts(back),
              ElementsAre("14: FREQ=14.072 BAND=20m MODE=PSK SUBMODE=PSK31 QSO_DATE=20240217 TIME_ON=1200 "
                          "STATION_CALLSIGN=DL7NRV RST_SENT=599 STX=001 CALL=OH2HU RST_RCVD=589 SRX=726",
                          "15: FREQ=3.581 BAND=80m MODE=PSK SUBMODE=PSK63 QSO_DATE=20240217 TIME_ON=1211 "
                          "STATION_CALLSIGN=DL7NRV RST_SENT=599 STX=002 CALL=SM0RZP RST_RCVD=579 SRX=1235",
                          "16: FREQ=21.074 BAND=15m MODE=PSK SUBMODE=PSK125 QSO_DATE=20240217 TIME_ON=1222 "
                          "STATION_CALLSIGN=DL7NRV RST_SENT=599 STX=003 CALL=DM2NGB RST_RCVD=599 SRX=093",
                          "17: FREQ=7.021 BAND=40m MODE=CW QSO_DATE=20240217 TIME_ON=1230 "
                          "STATION_CALLSIGN=DL7NRV RST_SENT=599 STX=004 CALL=UA6RHE RST_RCVD=599 SRX=1011",
                          "18: BAND=6m MODE=SSB QSO_DATE=20240217 TIME_ON=1300 "
                          "STATION_CALLSIGN=DL7NRV RST_SENT=59 STX=005 CALL=OK1KHL RST_RCVD=59 SRX=012"));
  for (const AdifRecord& r : back.records) {
    EXPECT_TRUE(equalsIgnoringAsciiCase(text.substr(r.offset, 4), "QSO:")) << "record " << r.number;
  }
  EXPECT_THAT(headerLayout(back.log),
              ElementsAre("1 START-OF-LOG=2.0", "2 CALLSIGN=DL7NRV", "3 CATEGORY=SINGLE-OP ALL LOW", "4 CLAIMED-SCORE=12",
                          "5 CONTEST=NORVEL WW DX CONTEST", "6 CREATED-BY=hand", "7 NAME=Erika Muster",
                          "8 ADDRESS=Hauptstrasse 12, Hinterhaus, 3. Stock links A", "9 ADDRESS=10115 Berlin",
                          "10 OPERATORS=DL7NRV",
                          "11 SOAPBOX=Sch\xC3\xB6ne Bedingungen auf 20 m, viel Betrieb aus \xC3\x9C"
                          "bersee; n\xC3\xA4" "chstes Jahr wieder",
                          "12 SOAPBOX=73", "19 END-OF-LOG="));
}

TEST(CabrilloLog, RecordsMapToTheQsosTheHostPlays) {
  const ReadBack back = read(fixture("log-2.0.cbr"));
  std::vector<std::string> played;
  Findings notes;
  for (const AdifRecord& r : back.records) {
    const MappedQso q = hostQso(r, nullptr, {.notes = &notes});
    played.push_back(q.call + " " + q.band + " " + q.mode + " " + std::to_string(q.frequencyHz));
  }
  // A band without a frequency sits at the band's lower edge, and the mapping says so.
  EXPECT_THAT(played, ElementsAre("OH2HU 20 BPSK31 14072000", "SM0RZP 80 BPSK63 3581000", "DM2NGB 15 BPSK125 21074000",
                                  "UA6RHE 40 CW 7021000", "OK1KHL 6 SSB 50000000"));
  EXPECT_THAT(kinds(notes), ElementsAre("band-edge@18"));
}

TEST(CabrilloLog, Version3TakesCategoryTagsBandDesignatorsAndTheTransmitterNumber) {
  const ReadBack back = read(fixture("log-3.0.cbr"));
  EXPECT_EQ(back.log.version, "3.0");
  EXPECT_EQ(back.log.claimedScore, 0);
  EXPECT_THAT(kinds(back.log.findings), IsEmpty());
  EXPECT_THAT(layouts(back),
              ElementsAre("15: FREQ=28.122 BAND=10m MODE=RTTY QSO_DATE=20240217 TIME_ON=1234 "
                          "STATION_CALLSIGN=OH2HU RST_SENT=599 STX=001 CALL=HA5JJB RST_RCVD=579 SRX=011",
                          "16: BAND=2m MODE=FM QSO_DATE=20240217 TIME_ON=1240 "
                          "STATION_CALLSIGN=OH2HU RST_SENT=59 STX=002 CALL=OH2XX RST_RCVD=59 SRX=007",
                          "17: BAND=23cm MODE=DG QSO_DATE=20240217 TIME_ON=1241 "
                          "STATION_CALLSIGN=OH2HU RST_SENT=599 STX=003 CALL=OH2YY RST_RCVD=599 SRX=004"));
  ASSERT_NE(back.log.find("CATEGORY-POWER"), nullptr);
  EXPECT_EQ(back.log.find("CATEGORY-POWER")->value, "LOW");
  ASSERT_NE(back.log.find("X-COMMENT"), nullptr);
  EXPECT_EQ(back.log.find("X-COMMENT")->value, "kept as any tag");
}

TEST(CabrilloLog, LineEndsAndALeadingByteOrderMarkChangeNothingButOffsets) {
  const std::string crlf = fixture("log-2.0.cbr");
  std::string lf = "\xEF\xBB\xBF\n\n";  // a mark and blank lines before START-OF-LOG
  for (char c : crlf) {
    if (c != '\r') lf += c;
  }
  ASSERT_TRUE(isCabrillo(lf));
  const ReadBack a = read(crlf), b = read(lf);
  EXPECT_THAT(kinds(b.log.findings), IsEmpty());
  ASSERT_EQ(a.records.size(), b.records.size());
  for (std::size_t i = 0; i < a.records.size(); ++i) {
    EXPECT_EQ(layout(a.records[i]).substr(layout(a.records[i]).find(':')),
              layout(b.records[i]).substr(layout(b.records[i]).find(':')));
    EXPECT_EQ(b.records[i].number, a.records[i].number + 2);
    EXPECT_EQ(lf.substr(b.records[i].offset, 4), crlf.substr(a.records[i].offset, 4));
  }
}

TEST(CabrilloLog, XQsoAndUnreadableLinesAreFindingsAtTheirLines) {
  const ReadBack back = read(fixture("faults-3.0.cbr"));
  EXPECT_THAT(layouts(back), ElementsAre(HasSubstr("9: FREQ=14.072"), HasSubstr("18: FREQ=28.122")));
  EXPECT_THAT(kinds(back.log.findings), ElementsAre("x-qso@10", "bad-line@11", "bad-line@12", "bad-line@14",
                                                    "bad-line@15", "bad-line@16", "x-qso@17"));
  std::vector<std::string> lines;
  for (const Finding& f : back.log.findings) lines.push_back(findingLine(f));
  EXPECT_THAT(lines, ElementsAre(HasSubstr("X-QSO line"), HasSubstr("date \"UA3XYZ\" is not YYYY-MM-DD"),
                                 HasSubstr("5 fields where a QSO has 10"), HasSubstr("is no tag line"),
                                 HasSubstr("frequency \"12G\" is neither kHz nor a band"),
                                 HasSubstr("time \"12:33\" is not HHMM"), HasSubstr("X-QSO line")));
  EXPECT_EQ(back.log.findings[1].weight(), Weight::problem);
  EXPECT_EQ(back.log.findings[0].weight(), Weight::hint);
}

TEST(CabrilloLog, StrictReadingRefusesTheFirstUnreadableLine) {
  const std::string text = fixture("faults-3.0.cbr");
  EXPECT_THAT(testing::errorText<CabrilloError>([&] { read(text, {.strict = true}); }),
              HasSubstr("line 11 (byte "));
  // X-QSO lines are no flaw: the log reads strictly without the broken ones.
  std::string clean;
  std::size_t line = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t next = std::min(text.find('\n', pos), text.size() - 1) + 1;
    if (++line < 11 || line > 16) clean += text.substr(pos, next - pos);
    pos = next;
  }
  EXPECT_THAT(kinds(read(clean, {.strict = true}).log.findings), ElementsAre("x-qso@10", "x-qso@11"));
}

struct QsoLineCase {
  const char* what;
  std::string words;     // after "QSO:"
  std::string expected;  // the record's fields from FREQ to TIME_ON, or the bad-line finding's text
};

void PrintTo(const QsoLineCase& c, std::ostream* os) { *os << c.what; }

class QsoLine : public ::testing::TestWithParam<QsoLineCase> {};

TEST_P(QsoLine, ReadsAsARobotDoesOrIsABadLine) {
  const QsoLineCase& c = GetParam();
  const ReadBack back = read(replaced(fixture("log-3.0.cbr"), "QSO: 28122 RY 2024-02-17 1234 OH2HU         599 001    "
                                                              "HA5JJB        579 011    0",
                                      "QSO: " + c.words));
  std::string got;
  for (const Finding& f : back.log.findings) {
    if (f.kind == "bad-line") got = f.text;
  }
  if (back.records.size() == 3) {
    got = layout(back.records[0]);
    got = got.substr(0, got.find(" STATION_CALLSIGN"));
  }
  EXPECT_EQ(got, c.expected);
}

const std::string kExchange = " OH2HU 599 001 HA5JJB 579 011";

INSTANTIATE_TEST_SUITE_P(
    Fields, QsoLine,
    ::testing::Values(
        QsoLineCase{"tabs and leading zeros", "0007021\tcw 2024-02-17\t1234" + kExchange,
                    "15: FREQ=7.021 BAND=40m MODE=CW QSO_DATE=20240217 TIME_ON=1234"},
        // As editors take it: the rest is a line of its own.
        QsoLineCase{"a carriage return alone ends the line", "7021 CW\r2024-02-17 1234" + kExchange,
                    "\"2024-02-17 1234 OH2HU 59...\" is no tag line: skipped"},
        QsoLineCase{"mode codes in any case", "14072 pm 2024-02-17 1234" + kExchange,
                    "15: FREQ=14.072 BAND=20m MODE=PSK SUBMODE=PSK63 QSO_DATE=20240217 TIME_ON=1234"},
        QsoLineCase{"kHz outside every band: FREQ alone", "14500 PS 2024-02-17 1234" + kExchange,
                    "15: FREQ=14.500 MODE=PSK SUBMODE=PSK31 QSO_DATE=20240217 TIME_ON=1234"},
        QsoLineCase{"the highest kHz the host can pass", "4294967 PS 2024-02-17 1234" + kExchange,
                    "15: FREQ=4294.967 MODE=PSK SUBMODE=PSK31 QSO_DATE=20240217 TIME_ON=1234"},
        QsoLineCase{"one kHz more", "4294968 PS 2024-02-17 1234" + kExchange,
                    "frequency \"4294968\" kHz is beyond what the host can pass: skipped"},
        QsoLineCase{"a transmitter numbered 2", "14072 PS 2024-02-17 1234" + kExchange + " 2",
                    "11 fields where a QSO has 10 (11 with the transmitter's number): skipped"},
        QsoLineCase{"a long word cut in the message", "14072 PS " + std::string(100, '7') + " 1234" + kExchange,
                    "date \"777777777777777777777777...\" is not YYYY-MM-DD: skipped"},
        QsoLineCase{"no call worked", "14072 PS 2024-02-17 1234 OH2HU 599 001",
                    "7 fields where a QSO has 10: skipped"}),
    testing::ByWhat());

// Any contest's QSO line, split by its symmetry for a sponsor's cross-check, beside this
// contest's layout: the record's fields from the own call on, or the bad-line finding's text.
struct AnyContestCase {
  const char* what;
  std::string words;  // after "QSO:"
  std::string thisContest, anyContest;
};

void PrintTo(const AnyContestCase& c, std::ostream* os) { *os << c.what; }

class AnyContestsLine : public ::testing::TestWithParam<AnyContestCase> {};

std::string ownCallOn(std::string_view words, CabrilloReadOptions options) {
  const ReadBack back = read("START-OF-LOG: 3.0\nQSO: " + std::string(words) + "\nEND-OF-LOG:\n", options);
  if (back.records.size() == 1) {
    const std::string fields = layout(back.records[0]);
    return fields.substr(fields.find("STATION_CALLSIGN"));
  }
  for (const Finding& f : back.log.findings)
    if (f.kind == "bad-line") return f.text;
  return "nothing";
}

TEST_P(AnyContestsLine, SplitsBySymmetryWhereThisContestsLayoutRefuses) {
  const AnyContestCase& c = GetParam();
  EXPECT_EQ(ownCallOn(c.words, {}), c.thisContest);
  EXPECT_EQ(ownCallOn(c.words, {.anyContest = true}), c.anyContest);
}

const std::string kTenWords = "CALL=HA5JJB RST_RCVD=579 SRX=011";

INSTANTIATE_TEST_SUITE_P(
    Contests, AnyContestsLine,
    ::testing::Values(
        AnyContestCase{"this contest's line", "14072 PS 2024-02-17 1234 OH2HU 599 001 HA5JJB 579 011",
                       "STATION_CALLSIGN=OH2HU RST_SENT=599 STX=001 " + kTenWords,
                       "STATION_CALLSIGN=OH2HU RST_SENT=599 STX=001 " + kTenWords},
        AnyContestCase{"report, serial and region, a transmitter",
                       "3521 CW 2022-01-09 0930 ES1BH  599 001  TL OH2BU 599 037 UU 1",
                       "13 fields where a QSO has 10 (11 with the transmitter's number): skipped",
                       "STATION_CALLSIGN=ES1BH RST_SENT=599 STX_STRING=001  TL CALL=OH2BU RST_RCVD=599 SRX_STRING=037 UU"},
        // This contest's layout reads it as a line short of its received words.
        AnyContestCase{"a report alone", "14000 CW 2023-05-01 1200 DL1ABC 599 OH2BU 579",
                       "STATION_CALLSIGN=DL1ABC RST_SENT=599 STX=OH2BU CALL=579 RST_RCVD= SRX=",
                       "STATION_CALLSIGN=DL1ABC RST_SENT=599 STX_STRING= CALL=OH2BU RST_RCVD=579 SRX_STRING="},
        AnyContestCase{"the sides unequal", "3521 CW 2022-01-09 0930 ES1BH 599 001 TL OH2BU 599 037",
                       "11 fields where a QSO has 10 (11 with the transmitter's number): skipped",
                       "an odd count of words after the time (7), and the last, \"037\", is no transmitter number: "
                       "the sides differ: skipped"}),
    testing::ByWhat());

struct ObjectionCase {
  const char* what;
  const char* log;  // the fixture it is made from
  std::string from, to;
  std::string kind;
  std::size_t record;  // the QSO's line, a missing tag's the header's first; 0 for a tag that names its line
  Weight weight;
  std::string says;
};

void PrintTo(const ObjectionCase& c, std::ostream* os) { *os << c.what; }

class Objection : public ::testing::TestWithParam<ObjectionCase> {};

// Each fixture reads without findings (above); one edit brings the objection, at its place.
TEST_P(Objection, IsFoundWhereTheLogHasIt) {
  const ObjectionCase& c = GetParam();
  const ReadBack back = read(replaced(fixture(c.log), c.from, c.to));
  std::vector<std::string> found;
  for (const Finding& f : back.log.findings) {
    if (f.kind == c.kind) found.push_back(std::to_string(f.record) + " " + f.text);
  }
  EXPECT_THAT(found, ElementsAre(std::to_string(c.record) + " " + c.says));
  EXPECT_EQ(findingKind(c.kind).weight, c.weight);
  // A kind the table lacks would be counted by its bare name.
  EXPECT_NE(findingKind(c.kind).one, c.kind);
}

const std::string kQso14 = "QSO: 14072 PS 2024-02-17 1200 DL7NRV        599 001    OH2HU         589 726";
const std::string kQso16 = "QSO: 21074 PO 2024-02-17 1222 DL7NRV        599 003    DM2NGB        599 093";
const std::string kLong45 = "ADDRESS: Hauptstrasse 12, Hinterhaus, 3. Stock links A";

INSTANTIATE_TEST_SUITE_P(
    Robot, Objection,
    ::testing::Values(
        ObjectionCase{"no CALLSIGN", "log-2.0.cbr", "CALLSIGN: DL7NRV\r\n", "", "missing-tag", 1,
                      Weight::problem, "no CALLSIGN: tag"},
        ObjectionCase{"empty CONTEST", "log-2.0.cbr", "CONTEST: NORVEL WW DX CONTEST", "CONTEST:  ", "missing-tag", 0,
                      Weight::problem, "line 5: CONTEST: is empty"},
        ObjectionCase{"2.0 without CATEGORY", "log-2.0.cbr", "Category: SINGLE-OP ALL LOW\r\n", "", "missing-tag", 1,
                      Weight::problem, "no CATEGORY: tag"},
        ObjectionCase{"3.0 without CATEGORY-POWER", "log-3.0.cbr", "CATEGORY-POWER: LOW\n", "", "missing-tag", 1,
                      Weight::problem, "no CATEGORY-POWER: tag"},
        ObjectionCase{"3.0 with an empty CATEGORY-BAND", "log-3.0.cbr", "CATEGORY-BAND: ALL", "CATEGORY-BAND:",
                      "missing-tag", 0, Weight::problem, "line 6: CATEGORY-BAND: is empty"},
        ObjectionCase{"no CLAIMED-SCORE", "log-2.0.cbr", "CLAIMED-SCORE: 12  \r\n", "", "missing-tag", 1,
                      Weight::problem, "no CLAIMED-SCORE: tag"},
        ObjectionCase{"no END-OF-LOG", "log-2.0.cbr", "END-OF-LOG:\r\n", "", "missing-tag", 0, Weight::problem,
                      "no END-OF-LOG: line at the end of the log"},
        ObjectionCase{"START-OF-LOG without version", "log-2.0.cbr", "START-OF-LOG: 2.0", "START-OF-LOG:",
                      "missing-tag", 0, Weight::problem, "line 1: START-OF-LOG: names no version"},
        ObjectionCase{"a version robots do not read", "log-2.0.cbr", "START-OF-LOG: 2.0", "START-OF-LOG: 1.0",
                      "log-version", 0, Weight::hint,
                      "line 1: START-OF-LOG: 1.0 is neither version 2.0 nor 3.0 of Cabrillo"},
        ObjectionCase{"CLAIMED-SCORE not a number", "log-2.0.cbr", "CLAIMED-SCORE: 12", "CLAIMED-SCORE: 1,2",
                      "claimed-score", 0, Weight::problem,
                      "line 4 (byte 66): CLAIMED-SCORE \"1,2\" is not a whole number"},
        ObjectionCase{"QSO before the one above it", "log-2.0.cbr", "2024-02-17 1222", "2024-02-16 2359",
                      "time-order", 16, Weight::hint,
                      "2024-02-16 2359 comes after 2024-02-17 1211 of line 15: robots want the log in time order"},
        ObjectionCase{"the minute before", "log-2.0.cbr", "2024-02-17 1222", "2024-02-17 1210", "time-order", 16,
                      Weight::hint,
                      "2024-02-17 1210 comes after 2024-02-17 1211 of line 15: robots want the log in time order"},
        ObjectionCase{"received exchange left empty", "log-2.0.cbr", kQso14, kQso14.substr(0, kQso14.size() - 3),
                      "short-qso", 14, Weight::problem,
                      "9 fields where the exchange needs 10: the received report or exchange is empty"},
        ObjectionCase{"50 MHz in kHz", "log-2.0.cbr", "QSO: 50 PH", "QSO: 50125 PH", "vhf-in-khz", 18,
                      Weight::hint, "frequency 50125 kHz: from 50 MHz up a robot takes the band (50, 144, 432, ...)"},
        ObjectionCase{"a mode robots do not know", "log-2.0.cbr", "21074 PO", "21074 ??", "mode-code", 16,
                      Weight::hint, "mode \"??\" is no Cabrillo mode"},
        ObjectionCase{"ADDRESS of 46 characters", "log-2.0.cbr", kLong45, kLong45 + "x", "long-header", 0,
                      Weight::hint, "line 8: ADDRESS of 46 characters: robots take 45 a line"},
        ObjectionCase{"seven ADDRESS lines", "log-2.0.cbr", "ADDRESS: 10115 Berlin\r\n",
                      "ADDRESS: 2\r\nADDRESS: 3\r\nADDRESS: 4\r\nADDRESS: 5\r\nADDRESS: 6\r\nADDRESS: 7\r\n",
                      "long-header", 0, Weight::hint, "line 14: more than 6 ADDRESS lines: robots take 6"},
        ObjectionCase{"SOAPBOX of 76 characters", "log-2.0.cbr", "Jahr wieder", "Jahr wieder.", "long-header", 0,
                      Weight::hint, "line 11: SOAPBOX of 76 characters: robots take 75 a line"},
        ObjectionCase{"NAME of 76 characters", "log-2.0.cbr", "NAME: Erika Muster", "NAME: " + std::string(76, 'E'),
                      "long-header", 0, Weight::hint, "line 7: NAME of 76 characters: robots take 75 a line"},
        ObjectionCase{"OPERATORS of 76 characters", "log-3.0.cbr", "OPERATORS: OH2HU",
                      "OPERATORS: OH2HU" + std::string(66, ' ') + "OH2XX", "long-header", 0, Weight::hint,
                      "line 13: OPERATORS of 76 characters: robots take 75 a line"},
        ObjectionCase{"QSO lines after END-OF-LOG", "log-3.0.cbr", "END-OF-LOG:\n",
                      "END-OF-LOG:\n\n" + kQso16 + "\n" + kQso16 + "\n", "after-end", 20, Weight::hint,
                      "text after END-OF-LOG: ignored, as robots do"}),
    testing::ByWhat());

TEST(CabrilloLog, ClaimedScoreIsHeldAgainstThePluginsScoreByTheHost) {
  const CabrilloLog log = read(fixture("log-2.0.cbr")).log;
  EXPECT_EQ(claimedScoreMismatch(log, 12), std::nullopt);
  const auto mismatch = claimedScoreMismatch(log, 13);
  ASSERT_TRUE(mismatch);
  EXPECT_EQ(mismatch->kind, "claimed-score");
  EXPECT_EQ(mismatch->text, "line 4: CLAIMED-SCORE 12 is not the score the plug-in gives the log, 13");
  EXPECT_EQ(mismatch->weight(), Weight::problem);
  // Claiming nothing is a missing tag, no mismatch.
  EXPECT_EQ(claimedScoreMismatch(read(replaced(fixture("log-2.0.cbr"), "12  ", "")).log, 13), std::nullopt);
}

struct RefusedCase {
  const char* what;
  std::string text;
  std::string says;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, WithAClearError) {
  const RefusedCase& c = GetParam();
  EXPECT_THAT(testing::errorText<CabrilloError>([&] { read(c.text); }), HasSubstr(c.says));
  // What the host tells apart by content: only a text that starts as a log is read as one.
  EXPECT_EQ(isCabrillo(c.text), c.says.find("not a Cabrillo log: its first line") == std::string::npos);
}

const std::string kStart = "START-OF-LOG: 2.0\r\nCALLSIGN: DL7NRV\r\n";
constexpr std::string_view kUtf16Start("\xFF\xFES\0T\0A\0R\0T\0-\0O\0F\0-\0L\0O\0G\0:\0", 28);

INSTANTIATE_TEST_SUITE_P(
    NotALog, Refused,
    ::testing::Values(
        RefusedCase{"ADIF file", "<ADIF_VER:5>3.1.4<EOH>\n<CALL:4>W1AW<EOR>\n",
                    "not a Cabrillo log: its first line is not START-OF-LOG:"},
        RefusedCase{"empty file", "", "not a Cabrillo log: its first line is not START-OF-LOG:"},
        RefusedCase{"blank lines only", "\r\n \t\r\n", "not a Cabrillo log: its first line is not START-OF-LOG:"},
        RefusedCase{"START-OF-LOG not first", "CALLSIGN: DL7NRV\r\nSTART-OF-LOG: 2.0\r\n",
                    "not a Cabrillo log: its first line is not START-OF-LOG:"},
        RefusedCase{"a zero byte in a QSO line", kStart + "QSO: 14072 PS 2024" + std::string(1, '\0') + "-02-17\r\n",
                    "line 3 (byte 37): byte 0x00 is not text: not a Cabrillo log"},
        RefusedCase{"binary after the header", kStart + "\x01\x02\xFF\xFE", "line 3 (byte 37): byte 0x01 is not text"},
        RefusedCase{"a control byte in a tag", "START-OF-LOG: 2.0\nCALL\x1BSIGN: X\n", "line 2 (byte 18): byte 0x1B"},
        // A terminal takes C1 for control as it takes ESC.
        RefusedCase{"C1 as UTF-8 in a QSO line", kStart + "QSO: 14072 PS 2024\xC2\x9B" "2J\r\n",
                    "line 3 (byte 37): bytes 0xC2 0x9B (U+009B) are not text"},
        RefusedCase{"DEL in a tag line", kStart + "SOAPBOX: \x7F\r\n", "line 3 (byte 37): byte 0x7F is not text"},
        RefusedCase{"8-bit text with a byte Windows leaves out", kStart + "SOAPBOX: Gr\xFC\xDF" "e\x81\r\n",
                    "line 3 (byte 37): byte 0x81 is not text"},
        RefusedCase{"UTF-16 with a control character", std::string(kUtf16Start) + std::string("\n\0\x1B\0", 4),
                    "line 2 (byte 30): U+001B is not text"},
        RefusedCase{"UTF-16 that is none", std::string(kUtf16Start) + std::string("\0\xDC", 2),  // half a pair
                    "line 1 (byte 0): the file is marked as UTF-16 but holds bytes that are no UTF-16 text"}),
    testing::ByWhat());

// The test log as other programs save it: each reads as the log itself, its lines numbered and
// placed (bytes of the file) where the file has them.
struct SavedCase {
  const char* what;
  std::string (*saved)(const std::string& crlf);
  std::size_t bytesPerChar;  // 2 for UTF-16
  std::size_t linesBefore;   // that the original has and this one not
};

void PrintTo(const SavedCase& c, std::ostream* os) { *os << c.what; }

std::string eachLineEndedBy(const std::string& crlf, const char* odd, const char* even) {
  std::string out;
  std::size_t line = 0;
  for (std::size_t pos = 0; pos < crlf.size();) {
    const std::size_t end = crlf.find("\r\n", pos);
    out += crlf.substr(pos, end - pos) + (++line % 2 ? odd : even);
    pos = end + 2;
  }
  return out;
}

// UTF-8 as UTF-16 for the code points below U+0800 the test log holds.
std::string asUtf16(const std::string& utf8, bool big) {
  std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    unsigned code = c;
    if (c >= 0xC0) code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
    const char high = static_cast<char>(code >> 8), low = static_cast<char>(code & 0xFF);
    out += big ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

class Saved : public ::testing::TestWithParam<SavedCase> {};

TEST_P(Saved, ReadsAsTheLogItselfAtItsOwnPlaces) {
  const SavedCase& c = GetParam();
  const std::string original = fixture("log-2.0.cbr");
  const std::string file = c.saved(original);
  const ReadBack expected = read(original), back = read(file);
  ASSERT_EQ(back.records.size(), expected.records.size());
  for (std::size_t i = 0; i < back.records.size(); ++i) {
    const std::string got = layout(back.records[i]), want = layout(expected.records[i]);
    EXPECT_EQ(got.substr(got.find(':')), want.substr(want.find(':')));
    EXPECT_EQ(back.records[i].number + c.linesBefore, expected.records[i].number);
    std::string at;
    for (std::size_t b = back.records[i].offset; b < back.records[i].offset + 4 * c.bytesPerChar; b += c.bytesPerChar) {
      at += file[b + (c.bytesPerChar == 2 && file[0] == '\xFE' ? 1 : 0)];
    }
    EXPECT_TRUE(equalsIgnoringAsciiCase(at, "QSO:")) << "line " << back.records[i].number << ": " << at;
  }
  std::vector<std::string> want = headerLayout(expected.log);
  if (c.linesBefore) want.erase(want.begin());
  std::vector<std::string> got;
  for (const CabrilloTag& t : back.log.header) got.push_back(std::to_string(t.line + c.linesBefore) + " " + t.name + "=" + t.value);
  EXPECT_EQ(got, want);
  EXPECT_EQ(kinds(back.log.findings), c.linesBefore ? std::vector<std::string>{"missing-tag@1"} : kinds(expected.log.findings));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Saved,
    ::testing::Values(
        SavedCase{"carriage returns and line feeds", [](const std::string& log) { return log; }, 1, 0},
        SavedCase{"line feeds", [](const std::string& log) { return eachLineEndedBy(log, "\n", "\n"); }, 1, 0},
        SavedCase{"carriage returns alone", [](const std::string& log) { return eachLineEndedBy(log, "\r", "\r"); }, 1, 0},
        SavedCase{"both, line by line", [](const std::string& log) { return eachLineEndedBy(log, "\r", "\r\n"); }, 1, 0},
        SavedCase{"UTF-16, as Notepad's Unicode", [](const std::string& log) { return asUtf16(log, false); }, 2, 0},
        SavedCase{"UTF-16 big-endian", [](const std::string& log) { return asUtf16(log, true); }, 2, 0},
        SavedCase{"8-bit text", [](const std::string& log) {
                    return replaced(replaced(replaced(log, "\xC3\xB6", "\xF6"), "\xC3\x9C", "\xDC"), "\xC3\xA4", "\xE4");
                  }, 1, 0},
        SavedCase{"without START-OF-LOG", [](const std::string& log) { return log.substr(log.find('\n') + 1); }, 1, 1}),
    testing::ByWhat());

// The host's notes on a QSO line and its refusals say what the line says, in its words.
struct WordsCase {
  const char* what;
  std::string from, to;  // of log-2.0.cbr's line 14
  std::string said;      // the line's finding
};

void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.what; }

class InCabrillosWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(InCabrillosWords, TheLineIsSpokenOf) {
  const WordsCase& c = GetParam();
  const std::string log = replaced(fixture("log-2.0.cbr"), c.from, c.to);
  QsoList qsos;
  const LogRead read = readLog(log, {}, qsos);
  std::vector<std::string> said;
  for (const Finding& f : read.log.findings) {
    if (f.record == 14) said.push_back(findingLine(f));
    for (const char* adif : {"QSO_DATE", "TIME_ON", "FREQ", "MHz", "SRX", "BAND", "record"}) {
      EXPECT_FALSE(::testing::internal::RE::PartialMatch(f.text, adif)) << f.text;
    }
  }
  EXPECT_THAT(said, ElementsAre("line 14 (byte " + std::to_string(log.find("QSO: ")) + "): " + c.said));
  if (c.said.ends_with(": skipped")) {
    const std::string refusal = c.said.substr(0, c.said.size() - 9);
    EXPECT_THAT(testing::errorText<AdifError>([&] { readLog(log, {.strict = true}, qsos); }),
                HasSubstr("line 14 (byte " + std::to_string(log.find("QSO: ")) + "): " + refusal));
  }
}

const std::string kLine14 = "QSO: 14072 PS 2024-02-17 1200 DL7NRV        599 001    OH2HU         589 726";

INSTANTIATE_TEST_SUITE_P(
    Lines, InCabrillosWords,
    ::testing::Values(
        WordsCase{"no day of the calendar", "2024-02-17 1200", "2024-02-30 1200",
                  "\"2024-02-30 1200\" is no day and time of the calendar (YYYY-MM-DD HHMM): skipped"},
        WordsCase{"no time of day", "2024-02-17 1200", "2024-02-17 2460",
                  "\"2024-02-17 2460\" is no day and time of the calendar (YYYY-MM-DD HHMM): skipped"},
        WordsCase{"a frequency of no band", "QSO: 14072 PS", "QSO: 0 PS", "frequency 0 kHz is in no band: skipped"},
        WordsCase{"a band without a frequency", "QSO: 14072 PS", "QSO: 144 PS",
                  "a band and no frequency: reported at the band's lower edge, 144000 kHz"},
        WordsCase{"a serial of one digit", "589 726", "589 7", "the received exchange 7 handed on as 007: the contest's "
                                                              "serials have three digits"}),
    testing::ByWhat());

TEST(CabrilloLog, AHugeLineIsOneFindingAndKeepsNoMoreThanAQsoHas) {
  std::string words;
  for (int i = 0; i < 200000; ++i) words += " 599";
  const ReadBack back = read(kStart + "QSO: 14072 PS 2024-02-17 1200 DL7NRV" + words + "\r\nEND-OF-LOG:\r\n");
  EXPECT_THAT(back.records, IsEmpty());
  ASSERT_THAT(kinds(back.log.findings), ::testing::Contains("bad-line@3"));
  EXPECT_THAT(back.log.findings.front().text, HasSubstr("200005 fields where a QSO has 10"));
  EXPECT_LT(back.log.findings.front().text.size(), 100u);
}

// The report the plug-in wrote for the bundled sample holds each (call, band) once, in the
// order it was first logged: read back, each QSO must be the sample's own.
TEST(CabrilloLog, ThePluginsReportOfTheSampleReadsBackAsTheSamplesQsos) {
  const std::string report = fixture("sample.UA3XYZ.cbr");
  const ReadBack back = read(report);
  EXPECT_EQ(back.log.version, "2.0");
  EXPECT_EQ(back.log.claimedScore, 958);
  EXPECT_EQ(claimedScoreMismatch(back.log, 958), std::nullopt);
  // Two of the sample's QSOs were logged without a received exchange: the report leaves the
  // gap a robot misreads, and they are read all the same.
  EXPECT_THAT(kinds(back.log.findings), ElementsAre("short-qso@242", "short-qso@274"));
  ASSERT_NE(back.log.find("CATEGORY-MODE"), nullptr);  // from the header template

  const testing::AdifLogRecords sample = testing::readAdifRecords(fixture("sample-log.adi"));
  ASSERT_EQ(sample.records.size(), 320u);
  // The report's serial column is a number: a received exchange the sample logged with one or
  // two digits reads back with the contest's leading zeros.
  const auto played = [](const AdifRecord& r, bool asReadBack) {
    const MappedQso q = hostQso(r, nullptr);
    const std::string time = *r.find("TIME_ON");
    const bool shortSerial = !q.rcvdExchange.empty() && q.rcvdExchange.size() < 3 &&
                             q.rcvdExchange.find_first_not_of("0123456789") == std::string::npos;
    const std::string rcvd = asReadBack && shortSerial ? std::string(3 - q.rcvdExchange.size(), '0') + q.rcvdExchange
                                                       : q.rcvdExchange;
    return q.call + " " + q.band + " " + q.mode + " " + std::to_string(q.frequencyHz / 1000) + " kHz " +
           *r.find("QSO_DATE") + " " + time.substr(0, 4) + " " + q.sentReport + " " + q.sentExchange + " " +
           q.rcvdReport + " " + rcvd;
  };
  std::vector<std::string> firsts;
  std::map<std::pair<std::string, std::string>, bool> seen;
  for (const AdifRecord& r : sample.records) {
    const MappedQso q = hostQso(r, nullptr);
    if (!seen[{q.call, q.band}]) firsts.push_back(played(r, true));
    seen[{q.call, q.band}] = true;
  }
  std::vector<std::string> readBack;
  for (const AdifRecord& r : back.records) {
    readBack.push_back(played(r, false));
    EXPECT_EQ(*r.find("STATION_CALLSIGN"), "UA3XYZ");
  }
  ASSERT_EQ(readBack.size(), 305u);
  EXPECT_EQ(readBack, firsts);
}

}  // namespace
}  // namespace norvel::host
