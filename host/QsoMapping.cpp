#include "host/QsoMapping.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

#include "host/AdifBands.h"
#include "text/Text.h"

namespace norvel::host {
namespace {

constexpr std::size_t kHertzDigits = 6;  // a megahertz has six decimal places of hertz

bool allDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
}

std::string field(const AdifRecord& record, std::string_view name) {
  const std::string* value = record.find(name);
  return value ? *value : std::string();
}

std::string requiredField(const AdifRecord& record, std::string_view name) {
  const std::string* value = record.find(name);
  if (!value || trimmed(*value).empty()) throw std::invalid_argument("no " + std::string(name) + " field");
  return std::string(trimmed(*value));
}

// STX_STRING or SRX_STRING where given (it keeps leading zeros), else STX or SRX.
std::string exchange(const AdifRecord& record, std::string_view text, std::string_view number) {
  const std::string* value = record.find(text);
  return value ? *value : field(record, number);
}

}  // namespace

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

std::string hostMode(std::string_view mode, std::string_view submode) {
  const std::string_view given = trimmed(submode).empty() ? trimmed(mode) : trimmed(submode);
  const std::string key = asciiUpper(given);
  if (key == "PSK31" || key == "PSK63" || key == "PSK125") return "B" + key;
  return std::string(given);
}

std::string hostBand(std::string_view adifBand) {
  const std::string_view band = trimmed(adifBand);
  const std::size_t unit = band.find_last_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  return std::string(band.substr(0, unit == std::string_view::npos ? 0 : unit + 1));
}

namespace {

// The band from BAND, else (outside strict reading) from FREQ by ADIF's band table.
std::string qsoBand(const AdifRecord& record, const HostQso& q, bool hasFrequency, const QsoReadOptions& o) {
  const std::string* band = record.find("BAND");
  if ((band && !trimmed(*band).empty()) || o.strict) return hostBand(requiredField(record, "BAND"));
  if (!hasFrequency) throw std::invalid_argument("no BAND or FREQ field");
  const auto fromFrequency = bandOfFrequency(q.frequencyHz);
  if (!fromFrequency) {
    throw std::invalid_argument("no BAND field, and FREQ " + field(record, "FREQ") + " MHz is in no ADIF band");
  }
  if (o.notes) {
    o.notes->push_back({record.number, record.offset, "band-from-freq",
                        "no BAND: " + std::string(fromFrequency->name) + " from FREQ " + field(record, "FREQ")});
  }
  return hostBand(fromFrequency->name);
}

}  // namespace

HostQso hostQso(const AdifRecord& record, const CountryFile* countries, const QsoReadOptions& o) {
  try {
    HostQso q;
    q.record = record.number;
    q.offset = record.offset;
    // Loggers keep the letter case the operator typed; a station is one station in any case.
    q.call = asciiUpper(requiredField(record, "CALL"));
    q.time = adifDateTime(requiredField(record, "QSO_DATE"), requiredField(record, "TIME_ON"));
    const std::string* freq = record.find("FREQ");
    const bool hasFrequency = freq && !trimmed(*freq).empty();
    if (hasFrequency) q.frequencyHz = frequencyHertz(*freq);
    q.mode = hostMode(field(record, "MODE"), field(record, "SUBMODE"));
    q.sentReport = field(record, "RST_SENT");
    q.rcvdReport = field(record, "RST_RCVD");
    q.sentExchange = exchange(record, "STX_STRING", "STX");
    q.rcvdExchange = exchange(record, "SRX_STRING", "SRX");
    q.band = qsoBand(record, q, hasFrequency, o);
    if (!hasFrequency) {
      // Cabrillo's rule where the exact frequency is unknown: the band's lower edge in kHz.
      if (const auto band = bandNamed(field(record, "BAND"))) {
        q.frequencyHz = band->lowerKHz * 1000;
        if (o.notes) {
          o.notes->push_back({record.number, record.offset, "band-edge",
                              "no FREQ: reported at the lower edge of " + std::string(band->name) + ", " +
                                  std::to_string(band->lowerKHz) + " kHz"});
        }
      }
    }
    if (countries) {
      if (auto country = countries->resolve(q.call)) {
        q.country = std::move(country->prefix);
        q.continent = std::move(country->continent);
      }
    } else {
      q.country = std::string(trimmed(field(record, "DXCC")));
      if (q.country == "0") q.country.clear();  // entity 0: at sea or in the air, no country
      q.continent = asciiUpper(trimmed(field(record, "CONT")));
    }
    return q;
  } catch (const std::invalid_argument& e) {
    throw QsoFieldError("record " + std::to_string(record.number) + " (byte " + std::to_string(record.offset) +
                        "): " + e.what());
  }
}

std::vector<HostQso> hostQsos(const std::vector<AdifRecord>& records, const CountryFile* countries,
                              const QsoReadOptions& o) {
  std::vector<HostQso> qsos;
  qsos.reserve(records.size());
  for (const AdifRecord& r : records) {
    try {
      qsos.push_back(hostQso(r, countries, o));
    } catch (const QsoFieldError& e) {
      if (o.strict || !o.notes) throw;
      const std::string why = e.what();
      o.notes->push_back({r.number, r.offset, "skipped", why.substr(why.find("): ") + 3) + ": skipped"});
    }
  }
  return qsos;
}

}  // namespace norvel::host
