// The host's long argument lists, filled from named fields: the unused positions get
// what the host typically passes there (empty texts, zeros).
#pragma once

#include <string>

#include "loader/PluginLibrary.h"

namespace norvel::host {

struct ResetCall {
  int reportMode = 0;
  const char* ownCall = "";
  COleDateTime* start = nullptr;
  COleDateTime* end = nullptr;
  const char* ownCountry = "";
  const char* ownContinent = "";
};

struct QsoCall {
  const char* call = "";
  COleDateTime* time = nullptr;
  unsigned frequencyHz = 0;
  const char* mode = "";
  const char* sentReport = "";
  const char* rcvdReport = "";
  const char* sentExchange = "";
  const char* rcvdExchange = "";
  const char* country = "";
  const char* continent = "";
  const char* band = "";
};

// A QSO whose texts the caller keeps, handed to the plug-in through a QsoCall that points
// into it (valid while the QSO lives and is not changed).
struct HeldQso {
  std::string call;
  COleDateTime time = kNullDate;
  unsigned frequencyHz = 0;
  std::string mode;
  std::string sentReport, rcvdReport;
  std::string sentExchange, rcvdExchange;
  std::string country, continent;
  std::string band;

  QsoCall asCall() {
    QsoCall c;
    c.call = call.c_str();
    c.time = &time;
    c.frequencyHz = frequencyHz;
    c.mode = mode.c_str();
    c.sentReport = sentReport.c_str();
    c.rcvdReport = rcvdReport.c_str();
    c.sentExchange = sentExchange.c_str();
    c.rcvdExchange = rcvdExchange.c_str();
    c.country = country.c_str();
    c.continent = continent.c_str();
    c.band = band.c_str();
    return c;
  }
};

struct CheckCallArgs {
  const char* call = "";
  const char* country = "";
  const char* band = "";
  const char* comparisonBand = "";
};

inline int resetStats(const StatsEntryPoints& api, const ResetCall& c) {
  return api.ResetStats0("", c.reportMode, c.ownCall, c.start, c.end, "", "", "", "", "", "", "", "", "",
                         c.ownCountry, 0, 0, 0, 0.0, 0.0, "", c.ownContinent, "");
}

inline int qsoData(stats_api::QsoDataFn fn, const QsoCall& q) {
  return fn("", q.call, q.time, nullptr, nullptr, nullptr, 0, q.frequencyHz, q.mode, q.sentReport, q.rcvdReport,
            q.sentExchange, q.rcvdExchange, "", "", "", "", "", "", "", "", "", q.country, 0, 0, 0, 0.0, 0.0, "",
            q.continent, "", q.band, "");
}

inline int addData(const StatsEntryPoints& api, const QsoCall& q) { return qsoData(api.AddData0, q); }
inline int removeData(const StatsEntryPoints& api, const QsoCall& q) { return qsoData(api.RemoveData0, q); }

inline int checkCall(const StatsEntryPoints& api, const CheckCallArgs& c) {
  char buffer1[64] = {}, buffer2[64] = {};
  return api.CheckCall0(c.call, 0, 0, "", "", "", "", "", "", "", "", "", "", c.country, 0, 0, 0, 0.0, 0.0, "",
                        "", "", "", "", c.band, c.comparisonBand, buffer1, buffer2);
}

inline std::string getResult(const StatsEntryPoints& api) {
  int status = 0;
  const char* text = api.GetResult0(&status);
  return text ? std::string(text) : std::string();
}

}  // namespace norvel::host
