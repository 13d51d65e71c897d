// The ADIF reader on the inputs real exports and damaged files bring.
#include <string>
#include <string_view>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/log/adif/AdifReader.h"
#include "host/log/FindingCap.h"
#include "ErrorText.h"
#include "tests/support/AdifRecords.h"
#include "tests/support/CaseName.h"

namespace norvel::host {
namespace {

using ::testing::HasSubstr;
using testing::AdifLogRecords;
using testing::AdifRecord;
using testing::readAdifRecords;

// "H[ADIF_VER=3.1.4] R[CALL=W1AW BAND=20m]": header fields, then each record's fields.
std::string layout(const AdifLogRecords& log) {
  const auto fields = [](const std::vector<AdifField>& list) {
    std::string out;
    for (const AdifField& f : list) out += (out.empty() ? "" : " ") + f.name + "=" + f.value;
    return out;
  };
  std::string out = log.header.empty() ? "" : "H[" + fields(log.header) + "]";
  for (const AdifRecord& r : log.records) out += (out.empty() ? "R[" : " R[") + fields(r.fields) + "]";
  return out;
}

struct ReadCase {
  const char* what;
  std::string text;
  std::string expected;
};

class AdifRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(AdifRead, ReadsFieldsByTheirByteLengths) {
  EXPECT_EQ(layout(readAdifRecords(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, AdifRead,
    ::testing::Values(
        ReadCase{"header with fields", "Exported\r\n<ADIF_VER:5>3.1.4 <EOH>\r\n<CALL:4>W1AW<EOR>\r\n",
                 "H[ADIF_VER=3.1.4] R[CALL=W1AW]"},
        ReadCase{"no header", "<CALL:4>W1AW<BAND:3>20m<EOR><CALL:6>DL1ABC<EOR>", "R[CALL=W1AW BAND=20m] R[CALL=DL1ABC]"},
        ReadCase{"missing EOH: leading text ignored", "Log of UA3XYZ\n<CALL:4>W1AW<EOR>", "R[CALL=W1AW]"},
        // "Jürgen" is six letters but seven bytes in UTF-8.
        ReadCase{"length counts bytes of multi-byte text", "<NAME:7>J\xC3\xBCrgen<CALL:4>DL1A<EOR>",
                 "R[NAME=J\xC3\xBCrgen CALL=DL1A]"},
        ReadCase{"type letter", "<QSO_DATE:8:D>20240217<FREQ:6:N>14.070<EOR>", "R[QSO_DATE=20240217 FREQ=14.070]"},
        ReadCase{"lower-case names and markers", "<adif_ver:3>3.1<eoh><call:4>W1AW<Eor>", "H[ADIF_VER=3.1] R[CALL=W1AW]"},
        ReadCase{"garbage between fields", "<CALL:4>W1AW junk;\r\n  more: junk <BAND:3>20m ## <EOR> tail",
                 "R[CALL=W1AW BAND=20m]"},
        ReadCase{"value holding brackets", "<COMMENT:8><b>4</b><CALL:4>W1AW<EOR>", "R[COMMENT=<b>4</b> CALL=W1AW]"},
        // An end of record is followed by the next tag: this one is text.
        ReadCase{"value holding <EOR> as text", "<COMMENT:14>type <EOR> now<CALL:4>W1AW<EOR>",
                 "R[COMMENT=type <EOR> now CALL=W1AW]"},
        ReadCase{"value longer than announced", "<CALL:4>W1AWX<EOR>", "R[CALL=W1AW]"},
        ReadCase{"length with leading zeros", "<CALL:000000000000000000000000000004>W1AW<EOR>", "R[CALL=W1AW]"},
        ReadCase{"zero length", "<SRX_STRING:0><CALL:4>W1AW<EOR>", "R[SRX_STRING= CALL=W1AW]"},
        ReadCase{"empty record", "<EOR><CALL:4>W1AW<EOR><EOR>", "R[CALL=W1AW]"},
        ReadCase{"header only", "<ADIF_VER:5>3.1.4<EOH>\r\n", "H[ADIF_VER=3.1.4]"}),
    testing::ByWhat());

struct ErrorCase {
  const char* what;
  std::string text;
  std::string message;  // part of what the error says
};

class AdifReject : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(AdifReject, StrictReadingNamesWhereTheFileIsWrong) {
  EXPECT_THAT(testing::errorText<AdifError>([] { readAdifRecords(GetParam().text, {.strict = true}); }),
              HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, AdifReject,
    ::testing::Values(
        ErrorCase{"truncated last record", "<CALL:4>W1AW<EOR>\n<CALL:6>DL1ABC<BAND:3>20m",
                  "record 2 (byte 18, line 2) is not ended by <EOR>"},
        ErrorCase{"value cut short", "<CALL:4>W1AW<EOR><CALL:6>DL1A", "byte 17, line 1: field CALL announces 6 bytes but only 4"},
        ErrorCase{"length not a number", "\n\n<CALL:4x>W1AW<EOR>", "byte 2, line 3: field <CALL> has no valid length"},
        ErrorCase{"field without length", "<EOR><CALL>W1AW<EOR>", "byte 5, line 1: field <CALL> has no length"},
        ErrorCase{"tag not closed", "<CALL:4>W1AW<EOR", "byte 12, line 1: a tag is not closed"},
        ErrorCase{"not a tag", "<CALL:4>W1AW < 5 <EOR>", "byte 13, line 1: \"< 5 \" is not a field tag"},
        ErrorCase{"EOH after records", "<CALL:4>W1AW<EOR><EOH>", "byte 17, line 1: <EOH> after the first record"},
        ErrorCase{"length-less tag after the last record", "<CALL:4>W1AW<EOR>\r\n<APP_QSL_EOF>",
                  "byte 19, line 2: field <APP_QSL_EOF> has no length"}),
    testing::ByWhat());

// What a lenient reading passes over, and the finding it leaves for each.
struct LenientCase {
  const char* what;
  std::string text;
  std::string expected;  // layout
  std::string findings;  // "kind record@byte" each, blank-separated
};

std::string listed(const Findings& findings) {
  std::string out;
  for (const Finding& f : findings) {
    out += (out.empty() ? "" : " ") + std::string(f.kind) + " " + std::to_string(f.record) + "@" + std::to_string(f.byte);
  }
  return out;
}

class AdifLenient : public ::testing::TestWithParam<LenientCase> {};

TEST_P(AdifLenient, ReadsOnAndSaysWhatItPassedOver) {
  const AdifLogRecords log = readAdifRecords(GetParam().text);
  EXPECT_EQ(layout(log), GetParam().expected);
  EXPECT_EQ(listed(log.findings), GetParam().findings);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, AdifLenient,
    ::testing::Values(
        LenientCase{"EOF tag of a QSL service", "<CALL:4>W1AW<EOR>\r\n<APP_QSL_EOF>", "R[CALL=W1AW]", "stray-tag 0@19"},
        LenientCase{"plain EOF tag", "<CALL:4>W1AW<EOR><EOF>", "R[CALL=W1AW]", "stray-tag 0@17"},
        LenientCase{"two exports joined", "<EOH><CALL:4>W1AW<EOR><ADIF_VER:3>3.1<EOH><CALL:4>K1AA<EOR>",
                    "R[CALL=W1AW] R[CALL=K1AA]", "second-header 0@37"},
        LenientCase{"length-less tag inside a record", "<CALL:4>W1AW<BAND>20m<EOR>", "R[CALL=W1AW]", "bad-tag 1@12"},
        LenientCase{"length not a number", "<CALL:4x>W1AW<EOR><CALL:4>K1AA<EOR>", "R[CALL=K1AA]", "bad-tag 0@0"},
        LenientCase{"a '<' in free text", "<CALL:4>W1AW < 5 <EOR>", "R[CALL=W1AW]", "bad-tag 1@13"},
        LenientCase{"last record without EOR", "<CALL:4>W1AW<EOR>\n<CALL:6>DL1ABC<BAND:3>20m", "R[CALL=W1AW]",
                    "unfinished 2@18"},
        LenientCase{"value cut short", "<CALL:4>W1AW<EOR><CALL:6>DL1A", "R[CALL=W1AW]", "bad-tag 2@17 unfinished 2@17"},
        LenientCase{"tag not closed", "<CALL:4>W1AW<EOR><BAND:3", "R[CALL=W1AW]", "unfinished 2@17"}),
    testing::ByWhat());

// A length that cannot be right would take in the records after it: the tag is listed and
// passed over, the reading goes on from the next tag, and its record stays a record. Every
// length reads alike on the 32-bit and the 64-bit build.
struct DamagedCase {
  const char* what;
  std::string text;
  std::string expected;  // layout
  std::string findings;
  std::string refusal;  // a part of what strict reading says
};

std::string damagedLog(const std::string& length) {
  return "<CALL:4>W1AW<EOR><CALL:" + length + ">K1AA<EOR><CALL:4>N1BB<EOR>";
}

class AdifDamagedLength : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(AdifDamagedLength, IsPassedOverAndTheRestRead) {
  const AdifLogRecords log = readAdifRecords(GetParam().text);
  EXPECT_EQ(layout(log), GetParam().expected);
  EXPECT_EQ(listed(log.findings), GetParam().findings);
  EXPECT_THAT(testing::errorText<AdifError>([] { readAdifRecords(GetParam().text, {.strict = true}); }),
              HasSubstr(GetParam().refusal));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, AdifDamagedLength,
    ::testing::Values(
        DamagedCase{"past the end of the file", "<CALL:4>W1AW<EOR><CALL:999999>K1AA<BAND:3>20m<EOR><CALL:4>N1BB<EOR>",
                    "R[CALL=W1AW] R[BAND=20m] R[CALL=N1BB]", "bad-tag 2@17",
                    "byte 17, line 1: field CALL announces 999999 bytes but only 37 follow"},
        DamagedCase{"into the next record", "<CALL:4>W1AW<EOR><CALL:20>K1AA<BAND:3>20m<EOR>\n<CALL:4>N1BB<EOR>",
                    "R[CALL=W1AW] R[BAND=20m] R[CALL=N1BB]", "bad-tag 2@17",
                    "byte 17, line 1: field CALL announces 20 bytes, which takes in the <EOR> at byte 41"},
        DamagedCase{"one byte into its own end", "<CALL:5>W1AW<EOR><CALL:4>K1AA<EOR>", "R[] R[CALL=K1AA]", "bad-tag 1@0",
                    "field CALL announces 5 bytes, which takes in the <EOR> at byte 12"},
        DamagedCase{"to the end of the file", "<CALL:4>W1AW<EOR><CALL:4>K1AA<NAME:10>Bob<EOR>\r\n",
                    "R[CALL=W1AW] R[CALL=K1AA]", "bad-tag 2@29",
                    "field NAME announces 10 bytes, which takes in the <EOR> at byte 41"},
        DamagedCase{"2^32 + 5", damagedLog("4294967301"), "R[CALL=W1AW] R[] R[CALL=N1BB]", "bad-tag 2@17",
                    "field CALL announces 4294967301 bytes"},
        // Wrapped at 32 bits it would be 4, the length of the value after it.
        DamagedCase{"2^32 + 4", damagedLog("4294967300"), "R[CALL=W1AW] R[] R[CALL=N1BB]", "bad-tag 2@17",
                    "field CALL announces 4294967300 bytes"},
        DamagedCase{"2^64 + 5", damagedLog("18446744073709551621"), "R[CALL=W1AW] R[] R[CALL=N1BB]", "bad-tag 2@17",
                    "field CALL announces 18446744073709551621 bytes"},
        DamagedCase{"forty digits", damagedLog(std::string(40, '9')), "R[CALL=W1AW] R[] R[CALL=N1BB]", "bad-tag 2@17",
                    "field CALL announces " + std::string(40, '9') + " bytes but only 26 follow"}),
    testing::ByWhat());

// In a file still being written a value past the end is the part to come, but one that
// takes in a record's end and the next tag is damaged all the same.
TEST(AdifDamagedLength, InAGrowingFileOnlyWhatCannotBeRightIsDamaged) {
  const AdifLogRecords cut = readAdifRecords("<CALL:4>W1AW<EOR><CALL:999999>K1AA<BAND:3>20m", {.growing = true});
  EXPECT_EQ(layout(cut), "R[CALL=W1AW]");
  EXPECT_EQ(listed(cut.findings), "");
  const AdifLogRecords damaged = readAdifRecords("<CALL:4>W1AW<EOR><CALL:999999>K1AA<EOR>\n<CALL:4>N1BB<EOR>", {.growing = true});
  EXPECT_EQ(layout(damaged), "R[CALL=W1AW] R[] R[CALL=N1BB]");
  EXPECT_EQ(listed(damaged.findings), "bad-tag 2@17");
}

// A text of nothing but flaws: each said in a few words, the first of each kind listed and
// the rest counted, the whole read in one pass.
TEST(AdifFindings, OfAFlawEveryByteStayFewAndShort) {
  const std::size_t brackets = 40000;
  const AdifLogRecords log = readAdifRecords("<CALL:4>W1AW<EOR>" + std::string(brackets, '<') + ">");
  EXPECT_EQ(layout(log), "R[CALL=W1AW]");
  EXPECT_EQ(countKind(log.findings, "bad-tag"), brackets);
  ASSERT_EQ(log.findings.size(), FindingCap::kListedPerKind);
  EXPECT_EQ(log.findings.back().more, brackets - FindingCap::kListedPerKind);
  EXPECT_THAT(findingLine(log.findings.back()), HasSubstr("(and 39000 more like it, not listed)"));
  for (const Finding& f : log.findings) ASSERT_LT(f.text.size(), 100u) << f.text;
}

struct NotAdifCase {
  const char* what;
  std::string text;
};

class NotAdif : public ::testing::TestWithParam<NotAdifCase> {};

TEST_P(NotAdif, IsAnErrorNotAnEmptyLog) {
  EXPECT_EQ(testing::errorText<AdifError>([&] { readAdifRecords(GetParam().text); }),
            "not an ADIF file: it holds no ADIF field tag");
  EXPECT_THROW(readAdifRecords(GetParam().text, {.strict = true}), AdifError);
  EXPECT_NO_THROW(readAdifRecords(GetParam().text, {.growing = true}));  // nothing written yet
}

INSTANTIATE_TEST_SUITE_P(Inputs, NotAdif,
                         ::testing::Values(NotAdifCase{"empty file", ""},
                                           NotAdifCase{"passwd", "root:x:0:0:root:/root:/bin/bash\n"},
                                           NotAdifCase{"markup", "<html><body>a < b</body></html>"},
                                           NotAdifCase{"only an EOF tag", "<EOF>"}),
                         testing::ByWhat());

// A logger that is still writing: the record it has not ended is no record yet, and the
// reader says where the whole records end, so that the next look can read on.
TEST(AdifGrowing, AnUnendedRecordIsNoRecordYet) {
  const std::string whole = "<EOH>\n<CALL:4>W1AW<EOR>\n<CALL:6>DL1ABC<BAND:3>20m<EOR>\n";
  const std::size_t secondEnds = whole.size() - 1;
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    const AdifLogRecords log = readAdifRecords(std::string_view(whole).substr(0, cut), {.growing = true});
    EXPECT_TRUE(log.findings.empty()) << cut;
    const std::size_t expected = cut >= secondEnds ? 2 : cut >= 23 ? 1 : 0;
    ASSERT_EQ(log.records.size(), expected) << cut;
    EXPECT_EQ(log.complete, expected == 2 ? secondEnds : expected == 1 ? 23u : cut >= 5 ? 5u : 0u) << cut;
  }
}

TEST(AdifRecord, NumbersRecordsAndKeepsTheirOffsets) {
  const AdifLogRecords log = readAdifRecords("hdr<EOH>\n<CALL:4>W1AW<EOR>\n<EOR>\n<call:6>DL1ABC<EOR>");
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_EQ(log.records[1].number, 2u);
  EXPECT_EQ(log.records[1].offset, 33u);
  ASSERT_NE(log.records[1].find("CALL"), nullptr);
  EXPECT_EQ(*log.records[1].find("CALL"), "DL1ABC");
  EXPECT_EQ(log.records[1].find("BAND"), nullptr);
}

}  // namespace
}  // namespace norvel::host
