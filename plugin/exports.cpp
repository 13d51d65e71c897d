// The exported entry points: each turns the host's raw arguments into core types, calls
// the core, and turns the answer back. No rule is decided here, and nothing thrown
// inside may reach the host, whose process this runs in.
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "plugin/HostPlatform.h"
#include "api/StatsApi.h"
#include "plugin/StatsState.h"
#include "rules/CallCheck.h"
#include "store/QsoStore.h"

#if defined(_WIN32)
#define STATS_EXPORT  // the export list is plugin/Stats.def
#else
#define STATS_EXPORT __attribute__((visibility("default")))
#endif

namespace {

using norvel::StatsState;
using stats_api::Date;
using stats_api::Text;

StatsState& state() {
  static StatsState instance(norvel::hostPlatform());
  return instance;
}

// The host's texts are read where they are: each is measured once and copied, if at all,
// straight into the place that keeps it.
std::string_view text(Text p) { return p ? std::string_view(p) : std::string_view(); }
std::optional<std::string_view> optionalText(Text p) {
  return p ? std::optional<std::string_view>(p) : std::nullopt;
}
COleDateTime date(const COleDateTime* p) { return p ? *p : norvel::kNullDate; }

template <class Result, class Body>
Result guarded(Result fallback, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

norvel::QsoView qsoView(Text call, Date time, unsigned frequencyHz, Text mode, Text sentReport, Text rcvdReport,
                         Text sentExchange, Text rcvdExchange, Text country, Text continent, Text band) {
  norvel::QsoView q;
  q.call = text(call);
  q.country = text(country);
  q.continent = text(continent);
  q.band = text(band);
  q.mode = text(mode);
  q.rcvdReport = text(rcvdReport);
  q.sentReport = text(sentReport);
  q.rcvdExchange = text(rcvdExchange);
  q.sentExchange = text(sentExchange);
  q.frequencyKHz = norvel::kiloHertz(frequencyHz);
  q.time = date(time);
  return q;
}

}  // namespace

extern "C" {

STATS_EXPORT int STATS_CALL ResetStats0(Text, int reportMode, Text ownCall, Date start, Date, Text, Text,
                                        Text, Text, Text, Text, Text, Text, Text, Text ownCountry, int, int,
                                        int, double, double, Text, Text ownContinent, Text) {
  return guarded(1, [&] {
    norvel::ResetArgs args;
    args.reportMode = reportMode;
    args.ownCall = std::string(text(ownCall));
    args.start = date(start);
    args.ownCountry = std::string(text(ownCountry));
    args.ownContinent = std::string(text(ownContinent));
    norvel::resetStats(state(), args);
    return 1;
  });
}

STATS_EXPORT int STATS_CALL AddData0(Text, Text call, Date time, Date, Date, Date, unsigned, unsigned frequencyHz,
                                     Text mode, Text sentReport, Text rcvdReport, Text sentExchange,
                                     Text rcvdExchange, Text, Text, Text, Text, Text, Text, Text, Text, Text,
                                     Text country, int, int, int, double, double, Text, Text continent, Text,
                                     Text band, Text) {
  // 0 tells the host that the QSO is not stored for want of memory (the store is then as it
  // was); every other add, a duplicate included, is answered 1.
  try {
    return state().store.tryAdd(qsoView(call, time, frequencyHz, mode, sentReport, rcvdReport, sentExchange,
                                        rcvdExchange, country, continent, band))
               ? 1
               : 0;
  } catch (const std::bad_alloc&) {
    return 0;  // not even the state to store it in could be made
  } catch (...) {
    return 1;
  }
}

STATS_EXPORT int STATS_CALL RemoveData0(Text, Text call, Date, Date, Date, Date, unsigned, unsigned, Text, Text,
                                        Text, Text, Text, Text, Text, Text, Text, Text, Text, Text, Text, Text,
                                        Text, int, int, int, double, double, Text, Text, Text, Text band, Text) {
  return guarded(1, [&] {
    state().store.remove(text(call), text(band));
    return 1;
  });
}

STATS_EXPORT int STATS_CALL CheckCall0(Text call, unsigned, unsigned, Text, Text, Text, Text, Text, Text, Text,
                                       Text, Text, Text, Text country, int, int, int, double, double, Text, Text,
                                       Text, Text, Text, Text band, Text comparisonBand, char*, char*) {
  return guarded(static_cast<int>(norvel::kOrdinaryQso), [&] {
    const norvel::CheckArgs args{text(call), text(country), optionalText(band), optionalText(comparisonBand)};
    return static_cast<int>(norvel::checkCall(state().store.qsos, args));
  });
}

STATS_EXPORT int STATS_CALL IsValidExchg0(Text exchange, Text, Text, Text, int, int, int) {
  return guarded(0, [&] { return norvel::isValidExchange(text(exchange)) ? 1 : 0; });
}

// GetExchgCount0 is exported as another name of this body: both answer 1, whatever the
// arguments, and under cdecl the caller removes the three it pushed.
STATS_EXPORT int STATS_CALL GetNumberOfSets() { return norvel::kSetAndExchangeCount; }

STATS_EXPORT Text STATS_CALL GetResult0(int* status) {
  Text summary = guarded(static_cast<Text>(""), [&] { return norvel::getResult(state()).c_str(); });
  if (status) *status = -1;
  return summary;
}

STATS_EXPORT Text STATS_CALL GetSetName(int index) { return norvel::setName(index); }

STATS_EXPORT void STATS_CALL SetupSet0() {
  guarded(0, [&] {
    norvel::setupSet(state());
    return 0;
  });
}

}  // extern "C"

#if !defined(_WIN32)
// The native library has no export-alias table, so the shared body gets its own symbol.
extern "C" STATS_EXPORT int GetExchgCount0(Text, Text, Text) { return norvel::kSetAndExchangeCount; }
#endif
