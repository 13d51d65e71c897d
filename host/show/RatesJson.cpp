// Rate figures as JSON; rates per hour to one decimal, which is all a rate is good for.
#include "host/show/RatesJson.h"

#include <cmath>

namespace norvel::host::rates {

namespace {

// Scales by ten, rounds and scales back: 87.46 becomes 874.6, then 875, then 87.5. A half rounds
// away from zero.
double oneDecimal(double value) { return std::round(value * 10.0) / 10.0; }

// An absent time becomes a JSON null, so its key stays in the output. Both arms are wrapped in the
// JSON type because the conditional needs one common type.
nlohmann::ordered_json optionalTime(const std::optional<UtcSeconds>& t) {
  return t ? nlohmann::ordered_json(isoUtc(*t)) : nlohmann::ordered_json(nullptr);
}

// The window is a plain struct that cannot say it is empty, so the caller passes whether there
// were QSOs; without them the answer is null instead of a made-up start and rate.
nlohmann::ordered_json window(const BestWindow& best, bool any) {
  if (!any) return nullptr;
  return {{"qsos", best.qsos}, {"start", isoUtc(best.start)}, {"per_hour", oneDecimal(best.perHour)}};
}

nlohmann::ordered_json recent(const std::optional<RecentRate>& rate) {
  if (!rate) return nullptr;
  return {{"qsos", rate->qsos}, {"per_hour", oneDecimal(rate->perHour)}};
}

nlohmann::ordered_json stretch(const StretchRate& rate, bool any) {
  if (!any) return nullptr;
  return {{"from", isoUtc(rate.from)}, {"qsos", rate.qsos}, {"per_hour", oneDecimal(rate.perHour)}};
}

nlohmann::ordered_json projection(const std::optional<Projection>& p) {
  if (!p) return nullptr;
  return {{"end", isoUtc(p->end)},
          {"score", p->score},
          {"score_per_hour", oneDecimal(p->scorePerHour)},
          {"rate_from", isoUtc(p->rateFrom)}};
}

}  // namespace

std::string isoUtc(UtcSeconds t) {
  // The remainder of a negative time is negative in C++, so 60 is added and the remainder taken
  // again: -1 gives 59, and 125 gives 5. The result is within 0 to 59 for times before 1970 too.
  const UtcSeconds second = ((t % 60) + 60) % 60;
  std::string text = utcDateMinute(t);
  // Position 10 is the blank between date and minute in "2024-02-17 12:07"; ISO 8601 has a T
  // there. The seconds are then added, padded to two digits.
  text[10] = 'T';
  return text + ":" + (second < 10 ? "0" : "") + std::to_string(second) + "Z";
}

nlohmann::ordered_json toJson(const RateReport& report) {
  nlohmann::ordered_json hours = nlohmann::ordered_json::array();
  for (const HourRow& row : report.hours) {
    nlohmann::ordered_json bands = nlohmann::ordered_json::object();
    // Column i of perBand belongs to bands[i], so each row must have at least as many columns as
    // the report has bands. The bands keep the report's order because ordered_json keeps the order
    // of insertion.
    for (std::size_t i = 0; i < report.bands.size(); ++i) bands[report.bands[i]] = row.perBand[i];
    hours.push_back({{"start", isoUtc(row.start)}, {"qsos", row.qsos}, {"bands", bands}, {"score", row.scoreAtEnd}});
  }
  nlohmann::ordered_json totals = nlohmann::ordered_json::object();
  for (std::size_t i = 0; i < report.bands.size(); ++i) totals[report.bands[i]] = report.bandTotals[i];
  nlohmann::ordered_json breaks = nlohmann::ordered_json::array();
  for (const Break& pause : report.breaks)
    breaks.push_back({{"from", isoUtc(pause.from)}, {"to", isoUtc(pause.to)}, {"minutes", pause.minutes()}});
  // One test decides for the four figures that have no empty state of their own; the optional ones
  // decide for themselves.
  const bool any = report.qsos > 0;
  return {{"qsos", report.qsos},
          {"score", report.finalScore},
          {"first", optionalTime(report.first)},
          {"last", optionalTime(report.last)},
          {"band_totals", totals},
          {"hours", hours},
          {"best_60_minutes", window(report.best60, any)},
          {"best_10_minutes", window(report.best10, any)},
          {"last_hour_qsos", report.lastHourQsos},
          {"last_10_qsos", recent(report.last10)},
          {"last_100_qsos", recent(report.last100)},
          {"this_hour", stretch(report.thisHour, any)},
          {"last_10_minutes", stretch(report.last10Minutes, any)},
          {"operating_minutes", report.operatingSeconds / 60},
          {"off_minutes", report.offSeconds / 60},
          {"break_minutes", report.breakMinutes},
          {"breaks", breaks},
          {"projection", projection(report.projection)}};
}

}  // namespace norvel::host::rates
