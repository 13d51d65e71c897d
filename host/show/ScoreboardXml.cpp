/*
 * Writes a score snapshot as a dynamicresults XML document. scoreboardXml derives the class
 * attributes from the free-text entry category through cabrilloClass, splits the operators into
 * single calls, and writes the total's breakdown before that of each band. It takes the figures as
 * given: totalsMismatch and sameScore are separate checks that it does not call, so a caller that
 * needs them runs them itself.
 */
#include "host/show/ScoreboardXml.h"

#include <chrono>
#include <cstdio>

#include "text/XmlText.h"
#include "host/show/Rates.h"
#include "text/Text.h"

namespace norvel::host::post {
namespace {

// The category's words: "SO-LP 20" is SO, LP, 20.
std::vector<std::string> words(std::string_view text) {
  // Separators in a row yield no empty words. The words come out in capitals, which the exact
  // comparisons in isContestBand and cabrilloClass rely on.
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '/' || c == ',' || c == '\t') {
      if (!word.empty()) out.push_back(asciiUpper(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(asciiUpper(word));
  return out;
}

bool isContestBand(std::string_view word) {
  for (std::string_view band : kContestBands)
    if (word == band || word == std::string(band) + "M") return true;
  return false;
}

std::string scoreboardBand(std::string_view band) { return rates::bandColumn(band); }

// Blanks and commas separate the calls of the Operators key; "/" stays in a call.
std::vector<std::string> operatorList(std::string_view operators) {
  // Unlike words(), this keeps the letters' case as written.
  std::vector<std::string> calls;
  std::string call;
  for (char c : operators) {
    if (c == ' ' || c == ',' || c == ';' || c == '\t') {
      if (!call.empty()) calls.push_back(call);
      call.clear();
    } else {
      call += c;
    }
  }
  if (!call.empty()) calls.push_back(call);
  return calls;
}

BandNumbers sumOf(const std::vector<BandNumbers>& bands) {
  BandNumbers total;
  for (const BandNumbers& b : bands) {
    total.qsos += b.qsos;
    total.points += b.points;
    total.multipliers += b.multipliers;
  }
  return total;
}

// The band is escaped here but the mode is not, so pass only fixed words as the mode.
std::string breakdownLines(const BandNumbers& b, std::string_view band, std::string_view mode) {
  const std::string at = " band=\"" + xmlText(band) + "\" mode=\"" + std::string(mode) + "\"";
  return "    <qso" + at + ">" + std::to_string(b.qsos) + "</qso>\n" +
         "    <point" + at + ">" + std::to_string(b.points) + "</point>\n" +
         "    <mult" + at + " type=\"dxcc\">" + std::to_string(b.multipliers) + "</mult>\n";
}

}  // namespace

CabrilloClass cabrilloClass(std::string_view entryCategory) {
  // These values stand for whatever the category does not mention; an empty category returns them
  // unchanged. "SO-LP 20" changes just two of them, the power to LOW and the bands to 20M.
  CabrilloClass c{"SINGLE-OP", "HIGH", "ALL", "ONE", "NON-ASSISTED", "DIGI"};
  const std::vector<std::string> said = words(entryCategory);
  if (said.empty()) return c;
  const std::string& first = said.front();
  if (first == "MO" || first.starts_with("MULTI")) {
    c.ops = "MULTI-OP";
    c.transmitter = "UNLIMITED";
  } else if (first == "CHECKLOG") {
    c.ops = "CHECKLOG";
  }
  // In an all-band or multi-operator entry a number is not read as a band, so bands stays ALL.
  const bool allBands = first == "SOAB" || c.ops == "MULTI-OP";
  // The first word is looked at again here, so a category of just "QRP" sets the power. Where two
  // words set the same field the later one wins, and unknown words are passed over.
  for (const std::string& word : said) {
    if (word == "QRP") c.power = "QRP";
    if (word == "LP" || word == "LOW") c.power = "LOW";
    if (word == "HP" || word == "HIGH") c.power = "HIGH";
    if (word == "ASSISTED") c.assisted = "ASSISTED";
    // "SOAB-HP 24" counts hours; "SO-HP 20" names a band.
    if (!allBands && isContestBand(word)) c.bands = scoreboardBand(word) + "M";
  }
  return c;
}

std::string utcTimestamp(std::int64_t utcSeconds) { return utcDateSecond(utcSeconds); }

// Reports only the first difference, in the order QSOs, points, multipliers; no value means that
// all three agree. The score itself is not checked.
std::optional<std::string> totalsMismatch(const ScoreSnapshot& snapshot) {
  const BandNumbers sum = sumOf(snapshot.bands);
  const BandNumbers& said = snapshot.total;
  const auto differ = [](const char* what, int bands, int total) {
    return std::string(what) + ": the bands add up to " + std::to_string(bands) + ", the total says " + std::to_string(total);
  };
  if (sum.qsos != said.qsos) return differ("QSOs", sum.qsos, said.qsos);
  if (sum.points != said.points) return differ("points", sum.points, said.points);
  if (sum.multipliers != said.multipliers) return differ("multipliers", sum.multipliers, said.multipliers);
  return std::nullopt;
}

// The snapshot's time is left out on purpose of the comparison: the same figures at a later moment
// count as the same score. The bands must also be in the same order.
bool sameScore(const ScoreSnapshot& a, const ScoreSnapshot& b) {
  return a.contest == b.contest && a.call == b.call && a.operators == b.operators && a.category == b.category &&
         a.score == b.score && a.bands == b.bands && a.total == b.total;
}

std::string scoreboardXml(const ScoreSnapshot& s, const Software& software) {
  const CabrilloClass c = cabrilloClass(s.category);
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dynamicresults>\n";
  xml += "  <contest>" + xmlText(s.contest) + "</contest>\n";
  xml += "  <call>" + xmlText(s.call) + "</call>\n";
  // One element per operator, and none when the list is empty.
  for (const std::string& op : operatorList(s.operators)) xml += "  <ops>" + xmlText(op) + "</ops>\n";
  xml += "  <class ops=\"" + c.ops + "\" mode=\"" + c.mode + "\" power=\"" + c.power + "\" bands=\"" + c.bands +
         "\" transmitter=\"" + c.transmitter + "\" assisted=\"" + c.assisted + "\"/>\n";
  xml += "  <soft>" + xmlText(software.name) + "</soft>\n";
  xml += "  <version>" + xmlText(software.version) + "</version>\n";
  // The total uses the band name "total" and mode "ALL", which tell it apart from the band lines
  // with mode "DIG".
  xml += "  <breakdown>\n" + breakdownLines(s.total, "total", "ALL");
  for (const BandNumbers& b : s.bands) xml += breakdownLines(b, scoreboardBand(b.band), "DIG");
  xml += "  </breakdown>\n";
  xml += "  <score>" + std::to_string(s.score) + "</score>\n";
  xml += "  <timestamp>" + utcTimestamp(s.utcSeconds) + "</timestamp>\n";
  xml += "</dynamicresults>\n";
  return xml;
}

}  // namespace norvel::host::post
