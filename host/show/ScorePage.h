// The scoreboard page: the summary per band, the rates and the chart, one self-contained
// HTML document (inline style and script, nothing fetched from elsewhere) that keeps
// itself current through server-sent events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/play/SummaryText.h"

namespace norvel::host::serve {

// What the page shows at one moment of a live run.
struct PageSnapshot {
  std::string call, contest;
  std::vector<BandNumbers> bands;  // the summary's band lines, in its order
  BandNumbers total;               // the summary's Total line
  long long score = 0;
  std::int64_t utcSeconds = 0;   // the moment, in seconds since 1970 UTC
  std::vector<std::string> rateLines;  // as the live run prints them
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
