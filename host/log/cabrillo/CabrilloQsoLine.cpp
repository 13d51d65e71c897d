#include "host/log/cabrillo/CabrilloQsoLine.h"

#include <algorithm>
#include <cstdio>

#include "host/log/adif/AdifBands.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool allDigits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), isDigit); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Where Cabrillo names a band of 50 MHz and up instead of a frequency, as ADIF names it.
struct BandDesignator {
  std::string_view code, adifBand;
};
constexpr BandDesignator kBandDesignators[] = {
    {"50", "6m"},      {"70", "4m"},       {"144", "2m"},    {"222", "1.25m"}, {"432", "70cm"},  {"902", "33cm"},
    {"1.2G", "23cm"},  {"2.3G", "13cm"},   {"3.4G", "9cm"},  {"5.7G", "6cm"},  {"10G", "3cm"},   {"24G", "1.25cm"},
    {"47G", "6mm"},    {"75G", "4mm"},     {"122G", "2.5mm"}, {"134G", "2mm"}, {"241G", "1mm"},  {"LIGHT", "submm"},
};

// Cabrillo's mode codes as ADIF's MODE and SUBMODE; this contest's PSK codes among them. DG
// has no ADIF name and stays as it is.
struct ModeCode {
  std::string_view code, mode, submode;
};
constexpr ModeCode kModeCodes[] = {
    {"PS", "PSK", "PSK31"}, {"PM", "PSK", "PSK63"}, {"PO", "PSK", "PSK125"}, {"CW", "CW", ""},
    {"PH", "SSB", ""},      {"FM", "FM", ""},       {"RY", "RTTY", ""},      {"DG", "DG", ""},
};

// The highest frequency whose hertz the host can pass (32 bits).
constexpr unsigned kHighestKiloHertz = 4294967;

}  // namespace

std::string quotedWord(std::string_view word) {
  constexpr std::size_t kShown = 24;
  return "\"" + std::string(word.substr(0, kShown)) + (word.size() > kShown ? "...\"" : "\"");
}

void CabrilloQsoLine::clear() {
  count_ = missing_ = 0;
  khz_ = 0;
  knownMode_ = false;
  words_.fill({});
}

std::string CabrilloQsoLine::read(std::string_view text) {
  clear();
  // A line may run to any length: no more words are kept than a QSO has, the rest only counted.
  std::size_t words = 0;
  std::string_view extra;
  for (std::size_t pos = 0;;) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    if (pos == text.size()) break;
    std::size_t end = pos;
    while (end < text.size() && !isBlank(text[end])) ++end;
    const std::string_view word = text.substr(pos, end - pos);
    if (words == kWords) extra = word;
    else if (words < kWords) words_[words] = word;
    ++words;
    pos = end;
  }
  constexpr std::size_t kCall = 7;  // the worked station's call: a line without it is no QSO
  if (words <= kCall) {
    return std::to_string(words) + " fields where a QSO has " + std::to_string(kWords);
  }
  // The one word a line may add: the number of the transmitter that made the QSO.
  if (words > kWords + 1 || (words == kWords + 1 && extra != "0" && extra != "1")) {
    return std::to_string(words) + " fields where a QSO has " + std::to_string(kWords) + " (" +
           std::to_string(kWords + 1) + " with the transmitter's number)";
  }
  missing_ = words < kWords ? kWords - words : 0;
  return mapped(false);
}

std::string CabrilloQsoLine::readAnyContest(std::string_view text) {
  clear();
  if (std::string why = symmetric_.splitWords(text); !why.empty()) return why;
  // Each side's report, then the rest of its words as they stand in the line: with two
  // words a side, this contest's serial column as the layout above reads it.
  const auto side = [](std::span<const std::string_view> words, std::string_view& report, std::string_view& rest) {
    report = words.front();
    if (words.size() > 1) rest = {words[1].data(), static_cast<std::size_t>(words.back().data() + words.back().size() - words[1].data())};
  };
  words_[0] = symmetric_.frequency();
  words_[1] = symmetric_.mode();
  words_[2] = symmetric_.date();
  words_[3] = symmetric_.time();
  words_[4] = symmetric_.ownCall();
  side(symmetric_.sent(), words_[5], words_[6]);
  words_[7] = symmetric_.workedCall();
  side(symmetric_.received(), words_[8], words_[9]);
  // Another contest's exchange is text, not this one's serial.
  return mapped(symmetric_.exchangeWords() != 2);
}

std::string CabrilloQsoLine::mapped(bool exchangeAsText) {
  if (std::string why = frequency(words_[0]); !why.empty()) return why;
  mode(words_[1]);
  const std::string_view date = words_[2];
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !allDigits(date.substr(0, 4)) ||
      !allDigits(date.substr(5, 2)) || !allDigits(date.substr(8, 2))) {
    return "date " + quotedWord(date) + " is not YYYY-MM-DD";
  }
  std::copy_n(date.data(), 4, adifDate_);
  std::copy_n(date.data() + 5, 2, adifDate_ + 4);
  std::copy_n(date.data() + 8, 2, adifDate_ + 6);
  add("QSO_DATE", {adifDate_, sizeof adifDate_});
  if (words_[3].size() != 4 || !allDigits(words_[3])) return "time " + quotedWord(words_[3]) + " is not HHMM";
  add("TIME_ON", words_[3]);
  add("STATION_CALLSIGN", words_[4]);
  add("RST_SENT", words_[5]);
  add(exchangeAsText ? "STX_STRING" : "STX", words_[6]);
  add("CALL", words_[7]);
  add("RST_RCVD", words_[8]);
  add(exchangeAsText ? "SRX_STRING" : "SRX", words_[9]);
  return {};
}

std::string CabrilloQsoLine::frequency(std::string_view word) {
  // No designator is a number of four digits or more: the kHz of every HF line skip the look.
  const bool designator = word.size() < 4 || !allDigits(word);
  for (const BandDesignator& b : kBandDesignators) {
    if (designator && equalsIgnoringAsciiCase(word, b.code)) {
      // A band and no frequency: the mapping puts the QSO at the band's lower edge.
      add("BAND", b.adifBand);
      return {};
    }
  }
  if (!allDigits(word)) return "frequency " + quotedWord(word) + " is neither kHz nor a band";
  const std::string_view digits = word.substr(std::min(word.find_first_not_of('0'), word.size() - 1));
  unsigned khz = 0;
  if (digits.size() <= 7) {
    for (char c : digits) khz = khz * 10 + static_cast<unsigned>(c - '0');
  }
  if (digits.size() > 7 || khz > kHighestKiloHertz) {
    return "frequency " + quotedWord(word) + " kHz is beyond what the host can pass";
  }
  khz_ = khz;
  // "%u.%03u" of the MHz and kHz, made by hand: a long log has millions of lines.
  char* end = megahertz_ + sizeof megahertz_;
  char* at = end;
  for (unsigned k = khz % 1000, i = 0; i < 3; ++i, k /= 10) *--at = static_cast<char>('0' + k % 10);
  *--at = '.';
  unsigned mhz = khz / 1000;
  do *--at = static_cast<char>('0' + mhz % 10);
  while ((mhz /= 10) != 0);
  add("FREQ", {at, static_cast<std::size_t>(end - at)});
  // Outside every band the mapping says so, as for an ADIF record with FREQ alone.
  if (const auto band = bandOfFrequency(khz * 1000)) add("BAND", band->name);
  return {};
}

void CabrilloQsoLine::mode(std::string_view code) {
  for (const ModeCode& m : kModeCodes) {
    if (equalsIgnoringAsciiCase(code, m.code)) {
      knownMode_ = true;
      add("MODE", m.mode);
      if (!m.submode.empty()) add("SUBMODE", m.submode);
      return;
    }
  }
  add("MODE", code);
}

}  // namespace norvel::host
