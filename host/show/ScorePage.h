// The scoreboard page for a club screen and a phone: the score, the summary per band, the
// last QSOs and what each was worth, the multipliers per band and what the last QSO's
// country still lacks, the rates and the chart; one self-contained HTML document (inline
// style and script, nothing fetched from elsewhere) that keeps itself current through
// server-sent events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/log/UtcTime.h"
#include "host/play/SummaryText.h"
#include "host/show/Rates.h"

namespace norvel::host::serve {

// One of the last QSOs played, with what the plug-in said of it.
struct RecentQso {
  UtcSeconds time = 0;  // as logged
  std::string call, band, country;
  int callStatus = kOrdinaryQso;
  bool exchangeValid = true;
  std::optional<long long> added;  // to the score; unknown where the score was not asked around it
};

// The contest bands a country has no multiplier on yet.
struct StillToWork {
  std::string country;
  std::vector<std::string> bands;  // longest wavelength first; empty: every contest band worked
};

// What the page shows of the QSOs as played, besides the summary.
struct PlayedFigures {
  std::optional<rates::RateReport> rates;  // the score window's figures
  std::vector<RecentQso> recent;           // the latest played first
  std::optional<StillToWork> needed;       // for the last QSO's country
};

// What the page shows at one moment of a live run.
struct PageSnapshot {
  std::string call, contest;
  std::vector<BandNumbers> bands;  // the summary's band lines, in its order
  BandNumbers total;               // the summary's Total line
  long long score = 0;
  std::int64_t utcSeconds = 0;   // the clock's time of the moment, in seconds since 1970 UTC
  PlayedFigures played;
  std::string chartSvg;          // the score chart, as host/chart draws it
};

// The part of the page that changes, as HTML; every text of the snapshot escaped.
std::string scoreSection(const PageSnapshot& snapshot);
// The section for a run that has no score yet.
std::string waitingSection();

// The whole page around a section; its script takes each further section from /events.
std::string scorePage(const std::string& section);

// One server-sent event carrying a section.
std::string sectionEvent(const std::string& section, std::uint64_t id);

}  // namespace norvel::host::serve
