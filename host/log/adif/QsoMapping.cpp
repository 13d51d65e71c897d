#include "host/log/adif/QsoMapping.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <span>

#include "host/log/adif/AdifBands.h"
#include "text/Text.h"
#include "text/VisibleText.h"

namespace norvel::host {
namespace {

constexpr std::size_t kHertzDigits = 6;  // a megahertz has six decimal places of hertz

// The PSK submodes the report names, as the host names them: ADIF's names after the "B".
constexpr std::string_view kPskSubmodes[] = {"BPSK31", "BPSK63", "BPSK125"};

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

bool allDigits(std::string_view s) { return std::all_of(s.begin(), s.end(), isDigit); }

// The fields a QSO is made of, found in one pass over the record (the first of each name
// counts) instead of a search of the whole record for each.
constexpr std::string_view kQsoFieldNames[] = {"CALL", "QSO_DATE", "TIME_ON", "FREQ", "MODE", "SUBMODE", "RST_SENT",
                                               "RST_RCVD", "STX_STRING", "STX", "SRX_STRING", "SRX", "BAND", "DXCC",
                                               "CONT"};
// Their places in kQsoFieldNames.
enum QsoField : std::size_t { kCall, kQsoDate, kTimeOn, kFreq, kMode, kSubmode, kRstSent, kRstRcvd, kStxString, kStx, kSrxString, kSrx, kBand, kDxcc, kCont, kQsoFieldCount };
static_assert(kQsoFieldCount == std::size(kQsoFieldNames));

// A field name of up to fifteen characters in capitals, with its length, as two words:
// compared with every name a QSO needs at the cost of two comparisons each. Names are
// letters, digits and '_', so clearing the lower-case bit folds letters and keeps every
// other name apart from these all-letter ones.
static_assert(std::endian::native == std::endian::little, "names are folded a word at a time as laid out in memory");
struct FoldedName {
  std::uint64_t low = 0, high = 0;
  bool operator==(const FoldedName&) const = default;
};

constexpr FoldedName folded(std::string_view name) {
  FoldedName f;
  f.high = static_cast<std::uint64_t>(name.size()) << 56;
  for (std::size_t i = 0; i < name.size() && i < 15; ++i) {
    const std::uint64_t ch = static_cast<unsigned char>(name[i]) & 0xDF;
    if (i < 8) f.low |= ch << (8 * i);
    else f.high |= ch << (8 * (i - 8));
  }
  return f;
}

constexpr auto kFoldedQsoFieldNames = [] {
  std::array<FoldedName, kQsoFieldCount> names{};
  for (std::size_t i = 0; i < kQsoFieldCount; ++i) names[i] = folded(kQsoFieldNames[i]);
  return names;
}();

// A slot of 32 for a folded name; the factor is picked at compile time so that every name
// a QSO needs has a slot of its own, and any other name is told apart by one comparison.
constexpr std::size_t nameSlot(const FoldedName& f, std::uint64_t factor) {
  return static_cast<std::size_t>(((f.low ^ (f.high * 31)) * factor) >> 59);
}

constexpr std::uint64_t kNameSlotFactor = [] {
  for (std::uint64_t factor = 0x9E3779B97F4A7C15ull;; factor += 2) {
    bool taken[32] = {};
    bool apart = true;
    for (const FoldedName& f : kFoldedQsoFieldNames) {
      const std::size_t slot = nameSlot(f, factor);
      apart = apart && !taken[slot];
      taken[slot] = true;
    }
    if (apart) return factor;
  }
}();

constexpr auto kQsoFieldBySlot = [] {
  std::array<std::size_t, 32> bySlot{};
  bySlot.fill(kQsoFieldCount);
  for (std::size_t i = 0; i < kQsoFieldCount; ++i) bySlot[nameSlot(kFoldedQsoFieldNames[i], kNameSlotFactor)] = i;
  return bySlot;
}();

// Its place in kQsoFieldNames, kQsoFieldCount for none: this runs for every field of every
// record, so the name is folded a word at a time.
std::size_t qsoFieldIndexOf(std::string_view name) {
  if (name.size() > 10) return kQsoFieldCount;  // STX_STRING and SRX_STRING are the longest
  unsigned char bytes[16] = {};
  std::memcpy(bytes, name.data(), name.size());
  FoldedName f;
  std::memcpy(&f.low, bytes, 8);
  std::memcpy(&f.high, bytes + 8, 8);
  constexpr std::uint64_t kFold = 0xDFDFDFDFDFDFDFDFull;
  f.low &= kFold;
  f.high = (f.high & kFold & 0x00FFFFFFFFFFFFFFull) | static_cast<std::uint64_t>(name.size()) << 56;
  const std::size_t i = kQsoFieldBySlot[nameSlot(f, kNameSlotFactor)];
  return i < kQsoFieldCount && kFoldedQsoFieldNames[i] == f ? i : kQsoFieldCount;
}

// The fields of a record whose kinds are made on the stack; a longer one is looked at name by name.
constexpr std::size_t kMostFieldsAtOnce = 64;

bool sameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

// A log's records spell the same names in the same order: a name spelt as the one at its
// place in the record before takes that one's place among a QSO's fields unfolded.
void QsoFieldKinds::of(const AdifRecordView& record, std::uint8_t* kinds) {
  for (std::size_t at = 0; at < record.fields.size(); ++at) {
    const std::string_view name = record.fields[at].name;
    if (at < before_.size() && sameBytes(before_[at].name, name)) {
      kinds[at] = before_[at].kind;
      continue;
    }
    kinds[at] = static_cast<std::uint8_t>(qsoFieldIndexOf(name));
    if (at >= before_.size()) before_.resize(at + 1);
    before_[at] = {std::string(name), kinds[at]};
  }
}

namespace {

// The first value of each field a QSO is made of, found in one pass over the record.
struct QsoFieldValues {
  QsoFieldValues(const AdifRecordView& record, QsoFieldKinds& kindsOf) : number(record.number), offset(record.offset) {
    std::uint8_t made[kMostFieldsAtOnce];
    std::span<const std::uint8_t> kinds;
    if (record.fields.size() <= kMostFieldsAtOnce) {
      kindsOf.of(record, made);
      kinds = {made, record.fields.size()};
    }
    for (std::size_t at = 0; at < record.fields.size(); ++at) {
      const std::size_t i = at < kinds.size() ? kinds[at] : qsoFieldIndexOf(record.fields[at].name);
      if (i < kQsoFieldCount && !values[i]) values[i] = &record.fields[at].value;
    }
  }
  const std::string_view* find(QsoField f) const { return values[f]; }

  std::size_t number, offset;
  const std::string_view* values[kQsoFieldCount + 1] = {};
};

std::string_view field(const QsoFieldValues& record, QsoField name) {
  const std::string_view* value = record.find(name);
  return value ? *value : std::string_view();
}

std::string_view requiredField(const QsoFieldValues& record, QsoField name) {
  const std::string_view* value = record.find(name);
  if (!value || trimmed(*value).empty()) {
    throw std::invalid_argument("no " + std::string(kQsoFieldNames[name]) + " field");
  }
  return trimmed(*value);
}

// STX_STRING or SRX_STRING where given, as the operator typed it (a "59" there is mostly
// the report in the wrong field); else STX or SRX, a number, which loggers write without
// leading zeros: one or two digits get those of the contest's three-digit serials.
std::string_view exchange(const QsoFieldValues& record, QsoField text, QsoField number, char (&padded)[3],
                          const QsoReadOptions& o) {
  if (const std::string_view* value = record.find(text)) return *value;
  const std::string_view given = field(record, number);
  const std::string_view digits = trimmed(given);
  if (digits.empty() || digits.size() > 2 || !allDigits(digits)) return given;
  std::fill(std::begin(padded), std::end(padded), '0');
  std::copy(digits.begin(), digits.end(), std::end(padded) - digits.size());
  const std::string_view serial(padded, sizeof padded);
  if (o.notes) {
    const bool sent = number == kStx;
    const std::string named = o.cabrilloLines ? (sent ? "the sent exchange " : "the received exchange ")
                                              : std::string(kQsoFieldNames[number]) + " ";
    o.notes->push_back({record.number, record.offset, "serial",
                        named + std::string(digits) + " handed on as " + std::string(serial) +
                            ": the contest's serials have three digits"});
  }
  return serial;
}

void refuseUnwritable(QsoField name, std::string_view text, bool isCall = false) {
  if (const char* what = unwritableInReport(text, isCall)) {
    // Shown as \xHH: a zero byte would end the message.
    throw std::invalid_argument(std::string(kQsoFieldNames[name]) + " \"" + visibleText(text) + "\" holds " + what +
                                ", which the report's QSO line cannot");
  }
}

// A field a QSO line of the report is written from, where the log has it.
QsoField given(const QsoFieldValues& record, QsoField text, QsoField number) {
  return record.find(text) ? text : number;
}

void foldInto(std::string& buffer, std::string_view text) {
  buffer.assign(text);
  for (char& c : buffer) c = asciiUpper(c);
}

}  // namespace

const char* unwritableInReport(std::string_view text, bool isCall) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (isCall && (byte == ' ' || byte == '\t')) return "a blank";
    const bool c1 = byte == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
    if (byte < 0x20 || byte == 0x7F || c1) return "a control character";
  }
  return nullptr;
}

unsigned frequencyHertz(std::string_view megahertz) {
  const std::string_view text = trimmed(megahertz);
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction)) {
    throw std::invalid_argument("FREQ \"" + std::string(megahertz) + "\" is not a frequency in MHz");
  }
  const std::string_view mhz = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
  std::string digits(mhz);
  digits += fraction.substr(0, kHertzDigits);
  digits.append(kHertzDigits - std::min(fraction.size(), kHertzDigits), '0');
  constexpr std::size_t kMaxDigits = std::numeric_limits<std::uint32_t>::digits10 + 1;
  std::uint64_t hertz = 0;
  if (digits.size() <= kMaxDigits) {
    for (char ch : digits) hertz = hertz * 10 + static_cast<std::uint64_t>(ch - '0');
  }
  if (digits.size() > kMaxDigits || hertz > std::numeric_limits<std::uint32_t>::max()) {
    throw std::invalid_argument("FREQ \"" + std::string(megahertz) + "\" is beyond what the host can pass");
  }
  return static_cast<unsigned>(hertz);
}

bool isReportedPskSubmode(std::string_view submode) {
  return std::any_of(std::begin(kPskSubmodes), std::end(kPskSubmodes),
                     [&](std::string_view psk) { return equalsIgnoringAsciiCase(submode, psk.substr(1)); });
}

std::string_view hostMode(std::string_view mode, std::string_view submode) {
  const std::string_view given = trimmed(submode).empty() ? trimmed(mode) : trimmed(submode);
  for (const std::string_view psk : kPskSubmodes) {
    if (equalsIgnoringAsciiCase(given, psk.substr(1))) return psk;
  }
  return given;
}

std::string_view hostBand(std::string_view adifBand) {
  const std::string_view band = trimmed(adifBand);
  const std::size_t unit = band.find_last_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  return band.substr(0, unit == std::string_view::npos ? 0 : unit + 1);
}

namespace {

// The band from BAND, else (outside strict reading) from FREQ by ADIF's band table.
std::string_view qsoBand(const QsoFieldValues& record, const Qso& q, bool hasFrequency, const QsoReadOptions& o) {
  const std::string_view* band = record.find(kBand);
  // A Cabrillo line's frequency has no BAND beside it when it lies in no band.
  if ((band && !trimmed(*band).empty()) || (o.strict && !o.cabrilloLines)) return hostBand(requiredField(record, kBand));
  if (!hasFrequency) throw std::invalid_argument("no BAND or FREQ field");
  const auto fromFrequency = bandOfFrequency(q.frequencyHz);
  if (!fromFrequency) {
    if (o.cabrilloLines) throw std::invalid_argument("frequency " + std::to_string(q.frequencyHz / 1000) + " kHz is in no band");
    throw std::invalid_argument("no BAND field, and FREQ " + std::string(field(record, kFreq)) +
                                " MHz is in no ADIF band");
  }
  if (o.notes) {
    o.notes->push_back({record.number, record.offset, "band-from-freq",
                        "no BAND: " + std::string(fromFrequency->name) + " from FREQ " +
                            std::string(field(record, kFreq))});
  }
  return hostBand(fromFrequency->name);
}

// A Cabrillo line's date and time are of the right form (its reader sees to that), but may be
// no day of the calendar or no time of day: said as the line writes them.
COleDateTime qsoTime(std::string_view date, std::string_view time, const QsoReadOptions& o) {
  try {
    return adifDateTime(date, time);
  } catch (const std::invalid_argument&) {
    if (!o.cabrilloLines || date.size() != 8) throw;
    const std::string written = std::string(date.substr(0, 4)) + "-" + std::string(date.substr(4, 2)) + "-" +
                                std::string(date.substr(6)) + " " + std::string(time);
    throw std::invalid_argument("\"" + written + "\" is no day and time of the calendar (YYYY-MM-DD HHMM)");
  }
}

// MODE PSK with no SUBMODE names no PSK the report has a code for: the one --submode names,
// else plain PSK, which the contest counts and the report marks as it marks an unknown mode.
std::string_view qsoMode(const QsoFieldValues& record, const QsoReadOptions& o) {
  const std::string_view mode = hostMode(field(record, kMode), field(record, kSubmode));
  if (!equalsIgnoringAsciiCase(mode, "PSK") || !trimmed(field(record, kSubmode)).empty()) return mode;
  if (!o.submode.empty()) return hostMode(mode, o.submode);
  if (o.notes) {
    o.notes->push_back({record.number, record.offset, "no-submode",
                        "MODE PSK without a SUBMODE: scored as PSK, but the report has no code for its mode and "
                        "marks it ??; --submode names the log's PSK"});
  }
  return mode;
}

// The record's fields as a QSO; see mapQso.
Qso mapFields(const QsoFieldValues& record, const CountryFile* countries, const QsoReadOptions& o,
              QsoMappingBuffers& buffers) {
  try {
    Qso q;
    q.record = record.number;
    q.offset = record.offset;
    // Loggers keep the letter case the operator typed; a station is one station in any case.
    foldInto(buffers.call, requiredField(record, kCall));
    q.call = buffers.call;
    refuseUnwritable(kCall, q.call, true);
    q.time = qsoTime(requiredField(record, kQsoDate), requiredField(record, kTimeOn), o);
    const std::string_view* freq = record.find(kFreq);
    const bool hasFrequency = freq && !trimmed(*freq).empty();
    if (hasFrequency) q.frequencyHz = frequencyHertz(*freq);
    q.mode = qsoMode(record, o);
    q.sentReport = field(record, kRstSent);
    q.rcvdReport = field(record, kRstRcvd);
    refuseUnwritable(kRstSent, q.sentReport);
    refuseUnwritable(kRstRcvd, q.rcvdReport);
    q.sentExchange = exchange(record, kStxString, kStx, buffers.sentSerial, o);
    q.rcvdExchange = exchange(record, kSrxString, kSrx, buffers.rcvdSerial, o);
    refuseUnwritable(given(record, kStxString, kStx), q.sentExchange);
    refuseUnwritable(given(record, kSrxString, kSrx), q.rcvdExchange);
    q.band = qsoBand(record, q, hasFrequency, o);
    if (!hasFrequency) {
      // Cabrillo's rule where the exact frequency is unknown: the band's lower edge in kHz.
      if (const auto band = bandNamed(field(record, kBand))) {
        q.frequencyHz = band->lowerKHz * 1000;
        if (o.notes) {
          const std::string edge = std::to_string(band->lowerKHz) + " kHz";
          o.notes->push_back({record.number, record.offset, "band-edge",
                              o.cabrilloLines ? "a band and no frequency: reported at the band's lower edge, " + edge
                                              : "no FREQ: reported at the lower edge of " + std::string(band->name) +
                                                    ", " + edge});
        }
      }
    }
    if (countries) {
      if (const Country* country = countries->lookup(q.call)) {
        q.country = country->prefix;
        q.continent = country->continent;
      }
    } else {
      q.country = trimmed(field(record, kDxcc));
      if (q.country == "0") q.country = {};  // entity 0: at sea or in the air, no country
      foldInto(buffers.continent, trimmed(field(record, kCont)));
      q.continent = buffers.continent;
    }
    return q;
  } catch (const std::invalid_argument& e) {
    throw QsoFieldError((o.cabrilloLines ? "line " : "record ") + std::to_string(record.number) + " (byte " +
                        std::to_string(record.offset) + "): " + e.what());
  }
}

}  // namespace

Qso mapQso(const AdifRecordView& view, const CountryFile* countries, const QsoReadOptions& o,
           QsoMappingBuffers& buffers) {
  return mapFields(QsoFieldValues(view, buffers.kinds), countries, o, buffers);
}

bool addQso(QsoList& qsos, const AdifRecordView& view, const CountryFile* countries, const QsoReadOptions& o,
            QsoMappingBuffers& buffers) {
  const QsoFieldValues record(view, buffers.kinds);
  // The commonest record that is no QSO, said without the cost of an exception: a damaged
  // log can hold millions of them.
  if (!o.strict && o.notes) {
    const std::string_view* call = record.find(kCall);
    if (!call || trimmed(*call).empty()) {
      o.notes->push_back({record.number, record.offset, "skipped", "no CALL field: skipped"});
      return false;
    }
  }
  try {
    qsos.add(mapFields(record, countries, o, buffers));
    return true;
  } catch (const QsoFieldError& e) {
    if (o.strict || !o.notes) throw;
    const std::string why = e.what();
    o.notes->push_back({record.number, record.offset, "skipped", why.substr(why.find("): ") + 3) + ": skipped"});
    return false;
  }
}

}  // namespace norvel::host
