#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/QsoStore.h"

namespace norvel {
namespace {

CQsoRecord qso(std::string call, std::string band, std::string country = "DL", std::string mode = "BPSK31") {
  CQsoRecord r;
  r.call = std::move(call);
  r.band = std::move(band);
  r.country = std::move(country);
  r.mode = std::move(mode);
  return r;
}

std::vector<std::string> calls(const CQsoArray& qsos) {
  std::vector<std::string> out;
  for (const auto& q : qsos) out.push_back(q.call + "@" + q.band);
  return out;
}

TEST(QsoArray, KeepsFirstRecordOfACallOnABand) {
  CQsoArray qsos;
  EXPECT_TRUE(qsos.add(qso("DL1ABC", "20", "DL", "BPSK31")));
  EXPECT_FALSE(qsos.add(qso("DL1ABC", "20", "UA", "BPSK63")));
  ASSERT_EQ(qsos.size(), 1u);
  EXPECT_EQ(qsos[0].mode, "BPSK31");
  EXPECT_EQ(qsos[0].country, "DL");
  // The rejected record's country must not have leaked into the band's countries.
  EXPECT_FALSE(qsos.hasCountryOnBand("20", "UA"));
}

TEST(QsoArray, KeyIsCaseSensitiveCallAndBand) {
  CQsoArray qsos;
  EXPECT_TRUE(qsos.add(qso("DL1ABC", "20")));
  EXPECT_TRUE(qsos.add(qso("dl1abc", "20")));
  EXPECT_TRUE(qsos.add(qso("DL1ABC", "40")));
  EXPECT_TRUE(qsos.add(qso("DL1ABC", "20M")));
  EXPECT_TRUE(qsos.add(qso("", "20")));
  EXPECT_EQ(qsos.size(), 5u);
  EXPECT_NE(qsos.find("dl1abc", "20"), nullptr);
  EXPECT_EQ(qsos.find("DL1ABC", "80"), nullptr);
}

TEST(QsoArray, RemovalKeepsOrderAndIndexes) {
  CQsoArray qsos;
  for (const char* call : {"A1", "B2", "C3", "D4"}) qsos.add(qso(call, "20", call));
  EXPECT_TRUE(qsos.remove("B2", "20"));
  EXPECT_FALSE(qsos.remove("B2", "20"));
  EXPECT_FALSE(qsos.remove("C3", "40"));
  EXPECT_EQ(calls(qsos), (std::vector<std::string>{"A1@20", "C3@20", "D4@20"}));
  EXPECT_EQ(qsos.find("B2", "20"), nullptr);
  EXPECT_FALSE(qsos.hasCountryOnBand("20", "B2"));
  EXPECT_TRUE(qsos.hasCountryOnBand("20", "C3"));

  // A removed call can come back, and then stands at the end.
  EXPECT_TRUE(qsos.add(qso("B2", "20", "B2")));
  EXPECT_EQ(calls(qsos), (std::vector<std::string>{"A1@20", "C3@20", "D4@20", "B2@20"}));
}

TEST(QsoArray, CountryStaysOnBandWhileAnyQsoHasIt) {
  CQsoArray qsos;
  qsos.add(qso("DL1A", "20", "DL"));
  qsos.add(qso("DL2B", "20", "DL"));
  qsos.add(qso("DL3C", "40", "DL"));
  qsos.remove("DL1A", "20");
  EXPECT_TRUE(qsos.hasCountryOnBand("20", "DL"));
  qsos.remove("DL2B", "20");
  EXPECT_FALSE(qsos.hasCountryOnBand("20", "DL"));
  EXPECT_TRUE(qsos.hasCountryOnBand("40", "DL"));
}

TEST(QsoArray, ClearForgetsEverything) {
  CQsoArray qsos;
  qsos.add(qso("DL1A", "20", "DL"));
  qsos.clear();
  EXPECT_TRUE(qsos.empty());
  EXPECT_EQ(qsos.find("DL1A", "20"), nullptr);
  EXPECT_FALSE(qsos.hasCountryOnBand("20", "DL"));
  EXPECT_TRUE(qsos.add(qso("DL1A", "20", "DL")));
}

TEST(QsoStore, BandsAreListedOnceInOrderAndNeverPruned) {
  CQsoStore store;
  store.add(qso("A1", "20"));
  store.add(qso("A1", "40"));
  store.add(qso("A1", "20"));  // duplicate QSO still looks at its band
  store.add(qso("B2", "20m"));
  store.remove("A1", "40");
  EXPECT_EQ(store.bands.texts(), (std::vector<std::string>{"20", "40", "20m"}));
  EXPECT_EQ(store.qsos.size(), 2u);
}

TEST(QsoRecord, FrequencyIsCutToWholeKilohertz) {
  EXPECT_EQ(kiloHertz(14070999u), 14070);
  EXPECT_EQ(kiloHertz(14070000u), 14070);
  EXPECT_EQ(kiloHertz(999u), 0);
  // The host's unsigned hertz, above what a signed 32-bit value holds.
  EXPECT_EQ(kiloHertz(4294967295u), 4294967);
}

}  // namespace
}  // namespace norvel
