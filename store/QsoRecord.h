// One stored QSO, as the host handed it to AddData0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "api/HostTypes.h"

namespace norvel {

// The host gives hertz; the log keeps whole kilohertz, cut, never rounded up.
inline std::int32_t kiloHertz(std::uint32_t hertz) { return static_cast<std::int32_t>(hertz / 1000u); }

struct CQsoRecord {
  std::string call;
  std::string country;
  std::string continent;
  std::string band;
  std::string mode;
  std::string rcvdReport;
  std::string sentReport;
  std::string rcvdExchange;
  std::string sentExchange;
  std::int32_t frequencyKHz = 0;
  COleDateTime time = kNullDate;
};

// A QSO's texts where someone keeps them: the host's arguments, which the store copies
// once, only when the QSO is new; or a stored QSO read back.
struct QsoView {
  std::string_view call;
  std::string_view country;
  std::string_view continent;
  std::string_view band;
  std::string_view mode;
  std::string_view rcvdReport;
  std::string_view sentReport;
  std::string_view rcvdExchange;
  std::string_view sentExchange;
  std::int32_t frequencyKHz = 0;
  COleDateTime time = kNullDate;

  // A record of its own, for those that keep QSOs by value (the tests' plain store).
  operator CQsoRecord() const {
    return {std::string(call),         std::string(country),      std::string(continent),
            std::string(band),         std::string(mode),         std::string(rcvdReport),
            std::string(sentReport),   std::string(rcvdExchange), std::string(sentExchange),
            frequencyKHz,              time};
  }
};

inline QsoView viewOf(const CQsoRecord& r) {
  return {r.call,         r.country,      r.continent,    r.band, r.mode, r.rcvdReport, r.sentReport,
          r.rcvdExchange, r.sentExchange, r.frequencyKHz, r.time};
}

}  // namespace norvel
