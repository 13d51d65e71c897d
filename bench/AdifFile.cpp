#include "bench/AdifFile.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "store/OleDate.h"

namespace norvel::bench {
namespace {

void field(std::FILE* out, const char* name, std::string_view value) {
  std::fprintf(out, "<%s:%zu>%.*s ", name, value.size(), static_cast<int>(value.size()), value.data());
}

}  // namespace

long long writeAdif(const GeneratedLog& log, const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return -1;
  std::FILE* out = file.get();
  std::fprintf(out, "Generated contest log of %s\n<ADIF_VER:5>3.1.4\n<EOH>\n\n", GeneratedLog::kOwn.call);
  char date[16], time[16], frequency[32];
  for (std::size_t i = 0; i < log.calls().size(); ++i) {
    const LoggedQso& q = log.qso(i);
    const auto t = toCivilTime(q.time);
    if (!t) continue;
    std::snprintf(date, sizeof date, "%04d%02d%02d", t->year, t->month, t->day);
    std::snprintf(time, sizeof time, "%02d%02d%02d", t->hour, t->minute, t->second);
    std::snprintf(frequency, sizeof frequency, "%u.%06u", q.frequencyHz / 1000000u, q.frequencyHz % 1000000u);
    field(out, "CALL", q.call);
    field(out, "QSO_DATE", date);
    field(out, "TIME_ON", time);
    field(out, "BAND", q.band + "m");
    field(out, "FREQ", frequency);
    field(out, "MODE", "PSK");
    field(out, "SUBMODE", std::string_view(q.mode).substr(1));  // BPSK125 is PSK125 in ADIF
    field(out, "RST_SENT", q.sentReport);
    field(out, "RST_RCVD", q.rcvdReport);
    field(out, "STX_STRING", q.sentExchange);
    field(out, "SRX_STRING", q.rcvdExchange);
    field(out, "CONT", q.continent);
    field(out, "STATION_CALLSIGN", GeneratedLog::kOwn.call);
    std::fputs("<EOR>\n", out);
  }
  if (std::fflush(out) != 0) return -1;
  const long size = std::ftell(out);
  return size;
}

}  // namespace norvel::bench
