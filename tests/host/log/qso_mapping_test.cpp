// ADIF values in the forms the host passes to the plug-in.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "ErrorText.h"
#include "host/log/adif/QsoMapping.h"
#include "tests/support/AdifRecords.h"
#include "tests/support/CaseName.h"

namespace norvel::host {
namespace {

// The frequency is given as text, since the point of the test is how the digits are read. The
// expected value is a long long so that both -1 and the largest unsigned value, 4294967295, fit
// into it.
struct FrequencyCase {
  const char* what;
  const char* megahertz;
  long long hertz;  // -1: refused
};

class Frequency : public ::testing::TestWithParam<FrequencyCase> {};

// The sign of the expected value picks the branch: a refused text must throw std::invalid_argument
// and not come back as 0 or as a cut-off number.
TEST_P(Frequency, BecomesWholeHertz) {
  const FrequencyCase& c = GetParam();
  if (c.hertz < 0) {
    EXPECT_THROW(frequencyHertz(c.megahertz), std::invalid_argument);
  } else {
    // The cast makes both sides unsigned. It loses nothing, as negative values went the other way
    // and the largest row is 4294967295.
    EXPECT_EQ(frequencyHertz(c.megahertz), static_cast<unsigned>(c.hertz));
  }
}

// Digits past the sixth decimal are cut and not rounded: 3.5809999 MHz is 3580999.9 Hz and gives
// 3580999. The upper limit is that of 32 bits, so 4294.967296 has to be refused where an unchecked
// sum would wrap round to 0. Either side of the point may be empty, but not both: ".1357" and
// "28." are read, "." is not.
INSTANTIATE_TEST_SUITE_P(
    Values, Frequency,
    ::testing::Values(FrequencyCase{"six decimals", "14.070150", 14070150},
                      // 14.07015 * 1e6 in floating point is 14070149.999...: no rounding slip.
                      FrequencyCase{"five decimals", "14.07015", 14070150},
                      FrequencyCase{"below a hertz dropped", "3.5809999", 3580999},
                      FrequencyCase{"whole megahertz", "7", 7000000},
                      FrequencyCase{"no whole part", ".1357", 135700},
                      FrequencyCase{"trailing point", "28.", 28000000},
                      FrequencyCase{"leading zeros", "0000021.070", 21070000},
                      FrequencyCase{"largest the host takes", "4294.967295", 4294967295},
                      FrequencyCase{"one hertz beyond", "4294.967296", -1},
                      FrequencyCase{"far beyond", "99999999999999999999", -1},
                      FrequencyCase{"comma", "14,070", -1},
                      FrequencyCase{"sign", "-14.070", -1},
                      FrequencyCase{"point alone", ".", -1},
                      FrequencyCase{"empty", "", -1}),
    testing::ByWhat());

// Shared by two suites. Mode takes first as the mode and second as the submode; Band reads first
// alone, so its rows leave second empty.
struct TextCase {
  const char* what;
  const char* first;
  const char* second;
  const char* expected;
};

class Mode : public ::testing::TestWithParam<TextCase> {};

// A submode, when there is one, decides the name. Without one the mode field itself is looked at,
// so "PSK31" in the older form ends at BPSK31 just as PSK with PSK31 does.
TEST_P(Mode, TakesTheHostsName) {
  EXPECT_EQ(hostMode(GetParam().first, GetParam().second), GetParam().expected);
}

// Only PSK31, PSK63 and PSK125 are renamed in these rows. QPSK31 shows that being a submode of PSK
// is not enough to get the B in front.
INSTANTIATE_TEST_SUITE_P(
    Modes, Mode,
    ::testing::Values(TextCase{"PSK31 submode", "PSK", "PSK31", "BPSK31"},
                      TextCase{"PSK63 submode", "PSK", "PSK63", "BPSK63"},
                      TextCase{"PSK125 submode", "PSK", "PSK125", "BPSK125"},
                      TextCase{"older mode field", "PSK31", "", "BPSK31"},
                      TextCase{"lower case", "psk", "psk63", "BPSK63"},
                      TextCase{"other PSK submode as it is", "PSK", "QPSK31", "QPSK31"},
                      TextCase{"other mode as it is", "RTTY", "", "RTTY"},
                      TextCase{"no mode", "", "", ""}),
    testing::ByWhat());

class Band : public ::testing::TestWithParam<TextCase> {};

// The unit goes in either case of letter, and the number is not converted: 70cm becomes "70", not
// "0.7". The result alone therefore no longer tells centimetres from metres.
TEST_P(Band, LosesItsUnit) { EXPECT_EQ(hostBand(GetParam().first), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Bands, Band,
                         ::testing::Values(TextCase{"metres", "20m", "", "20"},
                                           TextCase{"upper case", "160M", "", "160"},
                                           TextCase{"centimetres", "70cm", "", "70"},
                                           TextCase{"decimal", "1.25m", "", "1.25"},
                                           TextCase{"no unit", "40", "", "40"}),
                         testing::ByWhat());

// The expected value counts days from 30 December 1899, with the time of day as the fraction: noon
// adds 0.5, one second adds 1/86400.
struct DateCase {
  const char* what;
  const char* date;
  const char* time;
  double dayCount;  // NaN: refused
};

class AdifDate : public ::testing::TestWithParam<DateCase> {};

// Date and time are checked together, so a good date with a bad or empty time is refused as a
// whole and does not become midnight.
TEST_P(AdifDate, BecomesTheHostsDayCount) {
  const DateCase& c = GetParam();
  // NaN compares unequal even to itself, so it has to be asked for with isnan().
  if (std::isnan(c.dayCount)) {
    EXPECT_THROW(adifDateTime(c.date, c.time), std::invalid_argument);
    return;
  }
  const COleDateTime t = adifDateTime(c.date, c.time);
  EXPECT_EQ(t.status, kOleDateValid);
  // A tenth of a second leaves room for fractions that a double cannot hold exactly, and is still
  // tight enough to catch a result one second off.
  EXPECT_NEAR(t.dayCount, c.dayCount, 0.1 / 86400);
}

// A value no date can have. Zero would not do as the mark, because 0.0 is the right answer for
// 18991230.
constexpr double kRefused = NAN;

// For 20240221 at 144501 the time is 14 * 3600 + 45 * 60 + 1 = 53101 seconds, so the count is
// 45343 + 53101 / 86400, about 45343.6146. The refused rows are of two kinds: texts of the wrong
// shape, such as a short date, and texts of the right shape with a value out of range, such as 29
// February 2023 or hour 24.
INSTANTIATE_TEST_SUITE_P(
    Dates, AdifDate,
    ::testing::Values(DateCase{"day zero of the host", "18991230", "0000", 0.0},
                      DateCase{"turn of the century", "20000101", "0000", 36526.0},
                      DateCase{"leap day noon", "20240229", "1200", 45351.5},
                      DateCase{"with seconds", "20240221", "144501", 45343.0 + (14 * 3600 + 45 * 60 + 1) / 86400.0},
                      DateCase{"last second of a day", "20240217", "235959", 45339.0 + 86399 / 86400.0},
                      DateCase{"no leap day in 2023", "20230229", "1200", kRefused},
                      DateCase{"month 13", "20241301", "1200", kRefused},
                      DateCase{"hour 24", "20240217", "2400", kRefused},
                      DateCase{"minute 60", "20240217", "1260", kRefused},
                      DateCase{"time with colon", "20240217", "12:00", kRefused},
                      DateCase{"short date", "2024021", "1200", kRefused},
                      DateCase{"dashed date", "2024-02-17", "1200", kRefused},
                      DateCase{"no time", "20240217", "", kRefused}),
    testing::ByWhat());

// The time may be left out and then counts as midnight; the seconds may be left out as well. A
// blank or a T may stand between date and time.
TEST(IsoDate, ReadsTheCommandLineForms) {
  EXPECT_NEAR(isoDateTime("2024-02-17").dayCount, 45339.0, 1e-9);
  EXPECT_NEAR(isoDateTime("2024-02-17 12:00").dayCount, 45339.5, 1e-9);
  EXPECT_NEAR(isoDateTime("2024-02-17T12:00:30").dayCount, 45339.5 + 30 / 86400.0, 1e-9);
  // Each part needs its full number of digits, and an hour needs its minutes. 2024-02-30 has the
  // right shape and fails only because there is no such day.
  for (const char* bad : {"2024-2-17", "17.02.2024", "2024-02-17 12", "2024-02-17 12:0", "2024-02-30", ""}) {
    EXPECT_THROW(isoDateTime(bad), std::invalid_argument) << bad;
  }
}

using testing::AdifRecord;

// Each record gets number 7 and byte 1234, which the tests then look for in error texts and
// findings. Two different numbers, neither of them zero, show up a position that was lost or
// swapped.
AdifRecord record(std::vector<AdifField> fields) { return AdifRecord{7, 1234, std::move(fields)}; }

// The records mapped onto a list as a run maps them; skipped ones are listed in options.notes.
QsoList mapped(const std::vector<AdifRecord>& records, const CountryFile* countries,
               const QsoReadOptions& options = {}) {
  QsoList qsos;
  // One set of buffers, and one vector of field views, serves all the records of a call, so the
  // tests also go through their reuse from record to record.
  QsoMappingBuffers buffers;
  std::vector<AdifFieldView> fields;
  for (const AdifRecord& r : records) {
    // A record may add nothing. Given options.notes, an unusable one is skipped with a finding,
    // and the list ends up shorter than the input; without notes, or read strictly, a
    // QsoFieldError passes out of here.
    addQso(qsos, r.view(fields), countries, options, buffers);
  }
  return qsos;
}

// One record's QSO; the list holds its texts.
struct MappedQso {
  QsoList list;
  // Belongs with the list above it: keep the whole MappedQso for as long as the texts of the QSO
  // are read.
  Qso qso;
};
// For records expected to give exactly one QSO, or to throw. The callers pass no notes, so a
// record that is refused throws in mapped() and does not leave an empty list behind.
MappedQso hostQso(const AdifRecord& r, const CountryFile* countries, const QsoReadOptions& options = {}) {
  MappedQso m{mapped({r}, countries, options), {}};
  // Read from the list already stored in m, since the QSO's texts must lie in the list that is
  // returned with it.
  m.qso = m.list.at(0);
  return m;
}

// Tests change some of these fields by position: 0 is CALL, 4 is FREQ and 12 is DXCC. A new field
// belongs at the end, or those tests would change the wrong one.
const std::vector<AdifField> kQso = {{"CALL", "EA8/DL1ABC"}, {"QSO_DATE", "20240217"}, {"TIME_ON", "1200"},
                                     {"BAND", "20m"},        {"FREQ", "14.0705"},       {"MODE", "PSK"},
                                     {"SUBMODE", "PSK63"},   {"RST_SENT", "599"},       {"RST_RCVD", "579"},
                                     {"STX", "1"},           {"STX_STRING", "001"},     {"SRX", "420"},
                                     {"DXCC", "29"},         {"CONT", "af"}};

// Several fields are chosen so that a wrong source would show. STX is 1 but STX_STRING is 001, the
// mode comes from MODE and SUBMODE together, and CONT is in lower case.
TEST(MappedQso, TakesEveryArgumentFromItsField) {
  const MappedQso m = hostQso(record(kQso), nullptr);
  const Qso& q = m.qso;
  EXPECT_EQ(q.record, 7u);
  EXPECT_EQ(q.call, "EA8/DL1ABC");
  EXPECT_NEAR(q.time.dayCount, 45339.5, 1e-9);
  EXPECT_EQ(q.frequencyHz, 14070500u);
  EXPECT_EQ(q.mode, "BPSK63");
  EXPECT_EQ(q.sentReport, "599");
  EXPECT_EQ(q.rcvdReport, "579");
  EXPECT_EQ(q.sentExchange, "001");  // the text form keeps the leading zeros
  EXPECT_EQ(q.rcvdExchange, "420");  // no SRX_STRING: the number as it is
  EXPECT_EQ(q.band, "20");
  EXPECT_EQ(q.country, "29");  // without a country file: the entity number
  EXPECT_EQ(q.continent, "AF");
}

// The call is EA8/DL1ABC and the file lists both EA8 and DL, so taking the home call instead of
// the prefix in front would give Germany.
TEST(MappedQso, ResolvesTheCallInTheCountryFile) {
  const CountryFile countries = CountryFile::parse("Canary Islands: 33: 36: AF: 28.3: 15.8: 0.0: EA8:\n EA8;\n"
                                                   "Germany: 14: 28: EU: 51.0: -10.0: -1.0: DL:\n DL;\n");
  const MappedQso m = hostQso(record(kQso), &countries);
  const Qso& q = m.qso;
  EXPECT_EQ(q.country, "EA8");
  EXPECT_EQ(q.continent, "AF");

  // This record still has DXCC 29 and CONT af. With a country file in use they must not stand in
  // for a call the file does not know: country and continent both stay empty.
  std::vector<AdifField> unknown = kQso;
  unknown[0].value = "ZZ9ZZ";
  const MappedQso other = hostQso(record(unknown), &countries);
  const Qso& nowhere = other.qso;
  EXPECT_EQ(nowhere.country, "");
  EXPECT_EQ(nowhere.continent, "");
}

// Without a country file the DXCC number is passed on as the country, as 29 is above. Zero is the
// exception and becomes an empty text, not "0".
TEST(MappedQso, EntityZeroIsNoCountry) {
  std::vector<AdifField> atSea = kQso;
  atSea[12].value = "0";
  EXPECT_EQ(hostQso(record(atSea), nullptr).qso.country, "");
}

// Takes the fields by value, so kQso itself is never changed. Every field bearing one of the names
// goes, and a name that is not there is no error.
std::vector<AdifField> without(std::vector<AdifField> fields, std::initializer_list<std::string_view> names) {
  std::erase_if(fields, [&](const AdifField& f) { return std::find(names.begin(), names.end(), f.name) != names.end(); });
  return fields;
}

// No notes are passed here, so each bad record throws although only the BAND check is strict. The
// same FREQ "14,07" is skipped with a finding in BandAndFrequency, where notes are given.
TEST(MappedQso, ARecordThatCannotBeAQsoNamesItself) {
  for (const char* missing : {"CALL", "QSO_DATE", "TIME_ON"}) {
    EXPECT_EQ(testing::errorText<QsoFieldError>([&] { hostQso(record(without(kQso, {missing})), nullptr); }),
              std::string("record 7 (byte 1234): no ") + missing + " field");
  }
  // A checked file must have its BAND; read leniently, it comes from FREQ.
  EXPECT_EQ(testing::errorText<QsoFieldError>(
                [&] { hostQso(record(without(kQso, {"BAND"})), nullptr, {.strict = true}); }),
            "record 7 (byte 1234): no BAND field");
  std::vector<AdifField> badFreq = kQso;
  badFreq[4].value = "14,07";
  EXPECT_EQ(testing::errorText<QsoFieldError>([&] { hostQso(record(badFreq), nullptr); }),
            "record 7 (byte 1234): FREQ \"14,07\" is not a frequency in MHz");
}

TEST(MappedQso, CallsAreFoldedToCapitals) {
  std::vector<AdifField> lower = kQso;
  lower[0].value = "ea8/dl1abc";
  EXPECT_EQ(hostQso(record(lower), nullptr).qso.call, "EA8/DL1ABC");
}

// An empty band says that the record gives no QSO, and hertz is then not looked at. An empty
// finding says that nothing may be noted, so a row also fails on a finding it does not expect.
struct BandFrequencyCase {
  const char* what;
  std::vector<AdifField> fields;  // replace or add to kQso's; an empty value removes the field
  std::string band;               // as passed; empty: the record is skipped
  unsigned hertz;
  std::string finding;  // the finding's text, or the reason it is skipped
};

class BandAndFrequency : public ::testing::TestWithParam<BandFrequencyCase> {};

TEST_P(BandAndFrequency, OneComesFromTheOther) {
  std::vector<AdifField> fields = kQso;
  for (const AdifField& change : GetParam().fields) {
    // The old field goes first, so a changed value replaces it. Otherwise the record would hold
    // the name twice, and the result would hang on which of the two is read.
    fields = without(fields, {change.name});
    // An empty value leaves the field out altogether, which is the case meant here, and not a
    // field that is present but empty.
    if (!change.value.empty()) fields.push_back(change);
  }
  // Giving the notes makes the mapping lenient: a record without a usable band or frequency is
  // noted and skipped instead of throwing.
  Findings notes;
  const QsoList qsos = mapped({record(fields)}, nullptr, {.notes = &notes});
  ASSERT_EQ(qsos.size(), GetParam().band.empty() ? 0u : 1u);
  if (!qsos.empty()) {
    EXPECT_EQ(qsos.at(0).band, GetParam().band);
    EXPECT_EQ(qsos.at(0).frequencyHz, GetParam().hertz);
  }
  ASSERT_EQ(notes.size(), GetParam().finding.empty() ? 0u : 1u);
  if (!notes.empty()) {
    // The position is kept in the finding's own members. Its text does not repeat it, unlike the
    // text of a QsoFieldError.
    EXPECT_EQ(notes[0].record, 7u);
    EXPECT_EQ(notes[0].byte, 1234u);
    EXPECT_EQ(notes[0].text, GetParam().finding);
  }
}

// A missing BAND is looked up from FREQ, with both edges inside the band: 1.8 is 160m and 29.7 is
// 10m. A missing FREQ becomes the lower edge, so 40M gives 7000000 Hz. The finding names the band
// with its unit, 70cm, while the QSO carries "70". An unknown band such as 11m has no edge to
// take: the QSO stays, with frequency 0 and no finding. An unknown frequency such as 11.0 does
// cost the record, as no band can be had from it.
INSTANTIATE_TEST_SUITE_P(
    Records, BandAndFrequency,
    ::testing::Values(
        BandFrequencyCase{"both given", {}, "20", 14070500, ""},
        BandFrequencyCase{"band from frequency", {{"BAND", ""}, {"FREQ", "7.035"}}, "40", 7035000,
                          "no BAND: 40m from FREQ 7.035"},
        BandFrequencyCase{"lower edge belongs to the band", {{"BAND", ""}, {"FREQ", "1.8"}}, "160", 1800000,
                          "no BAND: 160m from FREQ 1.8"},
        BandFrequencyCase{"upper edge belongs to the band", {{"BAND", ""}, {"FREQ", "29.7"}}, "10", 29700000,
                          "no BAND: 10m from FREQ 29.7"},
        BandFrequencyCase{"centimetre band from frequency", {{"BAND", ""}, {"FREQ", "432.2"}}, "70", 432200000,
                          "no BAND: 70cm from FREQ 432.2"},
        BandFrequencyCase{"frequency between bands", {{"BAND", ""}, {"FREQ", "11.0"}}, "", 0,
                          "no BAND field, and FREQ 11.0 MHz is in no ADIF band: skipped"},
        BandFrequencyCase{"neither", {{"BAND", ""}, {"FREQ", ""}}, "", 0, "no BAND or FREQ field: skipped"},
        BandFrequencyCase{"band edge without frequency", {{"FREQ", ""}, {"BAND", "40M"}}, "40", 7000000,
                          "no FREQ: reported at the lower edge of 40m, 7000 kHz"},
        BandFrequencyCase{"band edge of 160 m", {{"FREQ", ""}, {"BAND", "160m"}}, "160", 1800000,
                          "no FREQ: reported at the lower edge of 160m, 1800 kHz"},
        BandFrequencyCase{"unknown band keeps frequency 0", {{"FREQ", ""}, {"BAND", "11m"}}, "11", 0, ""},
        BandFrequencyCase{"bad frequency skips the record", {{"FREQ", "14,07"}}, "", 0,
                          "FREQ \"14,07\" is not a frequency in MHz: skipped"}),
    testing::ByWhat());


// A serial written as the number it is reaches the plug-in in the contest's three digits;
// a text field stays as the operator typed it.
struct SerialCase {
  const char* what;
  std::vector<AdifField> fields;  // besides kQso's, which has no serial of either kind
  std::string sent, rcvd;         // as passed
  // The texts of all findings, compared in order; empty means that nothing may be noted.
  std::vector<std::string> notes;
};

class Serial : public ::testing::TestWithParam<SerialCase> {};

// What was changed and what was said about it are checked together, so a serial that was padded
// silently fails just as one that was not padded.
TEST_P(Serial, WrittenAsANumberGetsTheContestsLeadingZeros) {
  // kQso has STX, STX_STRING and SRX of its own. Left in, they would show through in the rows that
  // give only one side or none.
  std::vector<AdifField> fields = without(kQso, {"STX", "STX_STRING", "SRX", "SRX_STRING"});
  fields.insert(fields.end(), GetParam().fields.begin(), GetParam().fields.end());
  Findings notes;
  const QsoList qsos = mapped({record(fields)}, nullptr, {.notes = &notes});
  ASSERT_EQ(qsos.size(), 1u);
  EXPECT_EQ(qsos.at(0).sentExchange, GetParam().sent);
  EXPECT_EQ(qsos.at(0).rcvdExchange, GetParam().rcvd);
  std::vector<std::string> said;
  for (const Finding& f : notes) {
    said.push_back(f.text);
    // Padding is reported as mere information: the QSO is still passed on, and nothing in the log
    // has to be put right for it.
    EXPECT_EQ(f.weight(), Weight::information) << f.text;
    EXPECT_EQ(f.record, 7u);
  }
  EXPECT_EQ(said, GetParam().notes);
}

const std::string kPadded = ": the contest's serials have three digits";

// Only a plain number of fewer than three digits is padded: 7 becomes 007, while 123 and 1235 pass
// unchanged and unmentioned. Blanks are trimmed first, so " 7 " is quoted as 7 in the finding.
// "-1" is not made of digits alone and goes through as it is. A text field hides the number beside
// it: SRX_STRING 59 with SRX 7 gives 59, with no finding about the 7.
INSTANTIATE_TEST_SUITE_P(
    Fields, Serial,
    ::testing::Values(
        SerialCase{"SRX of one digit", {{"SRX", "7"}}, "", "007", {"SRX 7 handed on as 007" + kPadded}},
        SerialCase{"SRX of two digits", {{"SRX", "42"}}, "", "042", {"SRX 42 handed on as 042" + kPadded}},
        SerialCase{"SRX with blanks around it", {{"SRX", " 7 "}}, "", "007", {"SRX 7 handed on as 007" + kPadded}},
        SerialCase{"SRX of three digits as it is", {{"SRX", "123"}}, "", "123", {}},
        SerialCase{"SRX of four digits as it is", {{"SRX", "1235"}}, "", "1235", {}},
        SerialCase{"STX as SRX", {{"STX", "1"}, {"SRX", "10"}}, "001", "010",
                   {"STX 1 handed on as 001" + kPadded, "SRX 10 handed on as 010" + kPadded}},
        // "59" there is mostly the report typed into the wrong field: the plug-in says so.
        SerialCase{"SRX_STRING as typed, SRX beside it unread", {{"SRX_STRING", "59"}, {"SRX", "7"}}, "", "59", {}},
        SerialCase{"SRX_STRING of one digit as typed", {{"SRX_STRING", "7"}, {"STX_STRING", "1"}}, "1", "7", {}},
        SerialCase{"a negative number is no serial", {{"SRX", "-1"}}, "", "-1", {}},
        SerialCase{"no serial at all", {}, "", "", {}}),
    testing::ByWhat());

// What the report's QSO line cannot hold keeps the QSO out of the run: the plug-in would
// write it into the report, which a robot, and the host's own reader, then refuse.
struct UnwritableCase {
  const char* what;
  // Takes the place of the field of that name in kQso, or is added. An SRX_STRING comes to stand
  // beside kQso's SRX and is the one used.
  AdifField field;
  // Holds only the part that both messages share. The finding adds its own ending with ":
  // skipped", the strict error the same ending without it.
  std::string skipped;  // why; empty: the QSO is played
};

class Unwritable : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(Unwritable, TextKeepsTheQsoOutOfTheRun) {
  std::vector<AdifField> fields = without(kQso, {GetParam().field.name});
  fields.push_back(GetParam().field);
  Findings notes;
  const QsoList qsos = mapped({record(fields)}, nullptr, {.notes = &notes});
  std::string said;
  // Findings of other kinds are left out, since only the reason for skipping is compared.
  for (const Finding& f : notes) said += f.kind == "skipped" ? f.text : "";
  EXPECT_EQ(qsos.size(), GetParam().skipped.empty() ? 1u : 0u);
  EXPECT_EQ(said, GetParam().skipped.empty() ? "" : GetParam().skipped + ", which the report's QSO line cannot: skipped");
  if (!GetParam().skipped.empty()) {
    // Read strictly the record is refused, as every record that cannot be played.
    EXPECT_EQ(testing::errorText<QsoFieldError>([&] { hostQso(record(fields), nullptr, {.strict = true}); }),
              "record 7 (byte 1234): " + GetParam().skipped + ", which the report's QSO line cannot");
  }
}

// Some literals are split, as in "\x7f" "A", because a following hex digit would be read into the
// escape. The zero byte needs the length 5, or the string would end at DL1. The bytes C2 9B are
// one character in UTF-8, U+009B, and are shown as \x9b; C3 96 is a letter and passes. A tab
// inside a call counts as a blank and is quoted as it stands, while a line feed is a control
// character and is shown as \x0a. A blank is refused in the call only, not in an exchange.
INSTANTIATE_TEST_SUITE_P(
    Texts, Unwritable,
    ::testing::Values(
        UnwritableCase{"ESC in the call", {"CALL", "DL2\x1b[2J"}, "CALL \"DL2\\x1b[2J\" holds a control character"},
        UnwritableCase{"a blank inside the call", {"CALL", "OK1 AB"}, "CALL \"OK1 AB\" holds a blank"},
        UnwritableCase{"a tab inside the call", {"CALL", "OK1\tAB"}, "CALL \"OK1\tAB\" holds a blank"},
        UnwritableCase{"DEL in the call", {"CALL", "DL1\x7f" "A"}, "CALL \"DL1\\x7fA\" holds a control character"},
        UnwritableCase{"C1 as UTF-8 in the call", {"CALL", "EA3\xc2\x9bXY"},
                       "CALL \"EA3\\x9bXY\" holds a control character"},
        UnwritableCase{"a zero byte in the call", {"CALL", std::string("DL1\0A", 5)},
                       "CALL \"DL1\\x00A\" holds a control character"},
        UnwritableCase{"ESC in the received exchange", {"SRX", "1\x1b[31m"}, "SRX \"1\\x1b[31m\" holds a control character"},
        UnwritableCase{"ESC in the sent exchange", {"STX_STRING", "0\x1b" "1"},
                       "STX_STRING \"0\\x1b" "1\" holds a control character"},
        UnwritableCase{"a line feed in the received report", {"RST_RCVD", "5\n9"},
                       "RST_RCVD \"5\\x0a9\" holds a control character"},
        UnwritableCase{"blanks around the call are trimmed", {"CALL", " DL1ABC "}, ""},
        UnwritableCase{"letters of other scripts pass", {"CALL", "R\xc3\x96Z"}, ""},
        UnwritableCase{"a blank in an exchange is the plug-in's to judge", {"SRX_STRING", "599 001"}, ""}),
    testing::ByWhat());

}  // namespace
}  // namespace norvel::host
